#include "targets/FuzzTargets.hpp"

namespace fuzz {

const std::vector<Target>& targets() {
    static const std::vector<Target> all{{"json", json},
                                         {"sheet_descriptor", sheetDescriptor},
                                         {"bitmap_font", bitmapFont},
                                         {"input_script", inputScript},
                                         {"device_profile", deviceProfile},
                                         {"level_document", levelDocument},
                                         {"skeleton_document", skeletonDocument},
                                         {"particle_emitter", particleEmitter},
                                         {"store_products", storeProducts},
                                         {"shape_document", shapeDocument},
                                         {"image_header", imageHeader}};
    return all;
}

}  // namespace fuzz
