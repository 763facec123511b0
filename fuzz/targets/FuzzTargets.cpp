/*
 * Holds the table that pairs each target's name with its entry function, so a caller can run them
 * all or find one by name. The names are the functions' names in snake case. The libFuzzer entry
 * in FuzzMain.cpp calls its function directly and does not go through this table.
 */
#include "targets/FuzzTargets.hpp"

namespace fuzz {

// The vector is built on the first call and shared by later ones, so the returned reference stays
// valid until the program's static objects are destroyed.
const std::vector<Target>& targets() {
    // A new entry needs its declaration in FuzzTargets.hpp and a row here; without the row, code
    // that walks the table passes it by. Renaming a row also means renaming its corpus folder.
    static const std::vector<Target> all{{"json", json},
                                         {"sheet_descriptor", sheetDescriptor},
                                         {"bitmap_font", bitmapFont},
                                         {"bitmap_text", bitmapText},
                                         {"input_script", inputScript},
                                         {"device_profile", deviceProfile},
                                         {"level_document", levelDocument},
                                         {"item_data", itemData},
                                         {"level_data", levelData},
                                         {"tag_container", tagContainer},
                                         {"skeleton_document", skeletonDocument},
                                         {"particle_emitter", particleEmitter},
                                         {"store_products", storeProducts},
                                         {"shape_document", shapeDocument},
                                         {"image_header", imageHeader},
                                         {"interaction_usage", interactionUsage},
                                         {"rating_status", ratingStatus},
                                         {"service_scenario", serviceScenario},
                                         {"products_database", productsDatabase},
                                         {"ads_document", adsDocument},
                                         {"content_argument", contentArgument},
                                         {"social_answer", socialAnswer},
                                         {"micropost_answer", micropostAnswer},
                                         {"old_social_answer", oldSocialAnswer},
                                         {"daily_record", dailyRecord},
                                         {"opening_url", openingUrl},
                                         {"push_payload", pushPayload},
                                         {"achievements_progress", achievementsProgress},
                                         {"more_games_link", moreGamesLink}};
    return all;
}

}  // namespace fuzz
