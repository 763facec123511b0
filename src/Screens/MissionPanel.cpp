/*
 * Assembles the configuration of the shared end-of-level skeleton panel and creates it. What
 * differs between screens comes in through Config: the animations, the two callbacks, the
 * broadcast names and the replaced text rows. create() returns the panel without starting it;
 * start() then starts its game object and plays the animations of the medals held.
 */
#include "Screens/MissionPanel.hpp"

#include <iterator>
#include <utility>

#include "Constants.hpp"
#include "Screens/ContentPreGame/ContentPreGameStylesheet.hpp"
#include "Screens/ScreenParts.hpp"

namespace MissionPanel {

using nk::Table;
using nk::Value;

namespace {

// Every text attachment of the panel as the briefing shows it; the figures
// ("dummy") and the speeches are the screens' own.
const Text kTexts[] = {{"bonusname1", "Enemy Kill Bonus:", "Bonus", 150, "left"},
                       {"bonusname2", "Boss Bonus:", "Bonus", 150, "left"},
                       {"bonusname3", "Rescue Bonus:", "Bonus", 150, "left"},
                       {"bonus1", "dummy", "Bonus", 50, "right"},
                       {"bonus2", "dummy", "Bonus", 50, "right"},
                       {"bonus3", "dummy", "Bonus", 50, "right"},
                       {"scorename", "Score:", "Score", 0, "center"},
                       {"totalscore", "dummy", "ScoreValue", 0, "center"},
                       {"bestname", "Best: ", "Best", 120, "right"},
                       {"newbestname", "New best score!", "Best", 140, "right"},
                       {"medalname1", "Defeat The Boss", "Medals", 60, "center"},
                       {"medalname2", "Rescue All Survivors", "Medals", 60, "center"},
                       {"medalname3", "Destroy All Enemies", "Medals", 60, "center"},
                       {"speech", "", "Speech", 0, "center"},
                       {"speech1", "", "Speech", 0, "center"},
                       {"speech2", "", "Speech", 0, "center"},
                       {"speech3", "", "Speech", 0, "center"},
                       {"speech4", "", "Speech", 0, "center"}};

// The table is keyed by attachment, so the order of the two loops matters: the shared rows go in
// first and a screen's row then takes the place of the whole entry. A row {"bonus1", "250",
// "Bonus", 50, "right"} thus shows 250 instead of "dummy". Nothing is merged, so a replacing row
// must repeat the style, width and alignment it wants to keep.
nk::TablePtr textsOf(const std::vector<Text>& replaced) {
    auto texts = Table::make();
    auto add = [&](const Text& t) {
        texts->set(t.attachment, ContentPreGameStylesheet::attachmentText(t.style, t.label, t.width, t.align));
    };
    for (const Text& t : kTexts) add(t);
    for (const Text& t : replaced) add(t);
    return texts;
}

// Adapts a callback that wants only the animation's name to the skeleton's call, whose second
// argument is the track entry. A call without a track entry there is ignored. `f` is called
// without a test for emptiness, so Config has to supply both callbacks.
nk::FunctionPtr withAnimationName(std::function<void(const std::string&)> f, const char* name) {
    return nk::makeFunction(
        [f = std::move(f)](const nk::Values& a) {
            if (auto entry = nk::arg(a, 1).as<NKSkeleton::TrackEntry>()) f(entry->animationName());
            return nk::Values{};
        },
        name);
}

}  // namespace

NKSkeleton::SkeletonPtr create(const Config& config) {
    const std::string folder = Constants::gameOverContentResourcesFolder;
    auto emitters = Table::make();
    // The three emitters share one particle file and one texture and differ only in the attachment
    // they are bound to.
    for (const char* name : {"medal_1", "medal_2", "medal_3"}) {
        emitters->set(name, Table::record({{"filePath", "assets/Particles/medal.json"},
                                           {"textureFileName", "explosion.png"}}));
    }
    auto animations = Table::make();
    for (const char* name : config.animations) animations->append(Value(name));
    auto state = Table::record({{"animations", animations},
                                {"onStart", withAnimationName(config.onStart, "missionPanelAnimationStarted")},
                                {"onComplete", withAnimationName(config.onComplete, "missionPanelAnimationCompleted")}});
    return NKSkeleton::newSkeleton(Table::record(
        {{"json", folder + "endgame.json"},
         {"baseImageSheetFolder", folder},
         {"baseSheetInfoPath", Constants::gameOverContentResourcesPath},
         {"animationStates", Table::record({{kState, state}})},
         {"mixes", Table::make()},
         {"gameObject", Table::record({{"notifications", config.notifications}})},
         {"namesFromDataPath", ScreenParts::namesOnSheet(ContentPreGameStylesheet::kSheet)},
         {"customAttachmentConfigs", Table::record({{"text", textsOf(config.texts)}, {"emitter", emitters}})}}));
}

// `held` is a reference to an array of exactly three, so an array of another length does not
// compile.
void start(NKSkeleton::Skeleton& panel, const bool (&held)[3]) {
    panel.gameObject()->gameObject_start();
    for (std::size_t i = 0; i < std::size(held); ++i) {
        // Tracks count from 1 while the array counts from 0: {true, false, true} plays "medal1" on
        // track 1 and "medal3" on track 3, and leaves track 2 alone.
        int track = static_cast<int>(i) + 1;
        if (held[i]) panel.setAnimationByName("medal" + std::to_string(track), false, track);
    }
}

}  // namespace MissionPanel
