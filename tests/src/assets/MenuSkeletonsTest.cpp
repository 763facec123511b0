// The hangar's helicopter ("chopperupgrades.json") and the mission panel of
// the briefing and debriefing ("endgame.json") as the build writes them: the
// animations their screens play, how long they last, which of them may play
// together on separate tracks, and that they draw only frames of their
// screen's sheet, the screens' texts and their emitters.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.hpp"
#include "engine/skeleton/SkeletonReader.hpp"
#include "src/assets/SheetCatalogue.hpp"

namespace {

using nlohmann::json;
using Names = std::set<std::string>;

class MenuSkeleton : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    struct Document {
        json doc;
        nk::skeleton::SkeletonDataPtr data;
    };
    // The document, also read as the game reads it (which checks it whole).
    Document load(const std::string& path) {
        std::ifstream in(runtime.directory(nk::Directory::Resource) / path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(text.empty()) << path;
        return {json::parse(text), nk::skeleton::readSkeletonData(text, 0.25, path)};
    }
    static double duration(const Document& d, const std::string& animation) {
        const auto* a = d.data->findAnimation(animation);
        return a ? a->duration() : -1;
    }
    // The slots and bones an animation keys, as "slot name" and "bone name".
    static Names keyed(const Document& d, const std::string& animation) {
        Names out;
        const json& a = d.doc["animations"][animation];
        for (const char* kind : {"slots", "bones"}) {
            if (!a.contains(kind)) continue;
            for (const auto& [name, timelines] : a[kind].items()) out.insert(std::string(kind) + " " + name);
        }
        return out;
    }
    // Animations that play together must key nothing in common.
    static void expectApart(const Document& d, const std::string& a, const std::string& b) {
        Names shared;
        for (const auto& k : keyed(d, a)) {
            if (keyed(d, b).count(k)) shared.insert(k);
        }
        EXPECT_TRUE(shared.empty()) << a << " and " << b << " both key " << *shared.begin();
    }
    // The attachment names of the skin, split into sheet frames and custom "_type/name" ones.
    static void attachments(const Document& d, Names& frames, Names& custom) {
        for (const auto& [slot, entries] : d.doc["skins"]["default"].items()) {
            for (const auto& [name, region] : entries.items()) {
                auto slash = name.find('/');
                ASSERT_NE(slash, std::string::npos) << name;
                (name[0] == '_' ? custom : frames).insert(name[0] == '_' ? name : name.substr(slash + 1));
            }
        }
    }
    static Names sheetFrames(const std::string& sheet) {
        for (const auto& s : testing_assets::sheetCatalogue()) {
            if (s.name == sheet) return Names(s.frames.begin(), s.frames.end());
        }
        return {};
    }
    static void expectSubset(const Names& names, const Names& of, const char* what) {
        for (const auto& n : names) EXPECT_TRUE(of.count(n)) << n << " is no " << what;
    }
};

// What the helicopter wears on arrival, and the armour and guns fitted in the hangar (all on track 0).
const std::vector<std::string> kWorn = {"armor1", "armor2", "armor3", "small_mg", "big_cannon", "big_mg"};
const std::vector<std::string> kFitted = {"get_armor1", "get_armor2",     "get_armor3",
                                          "get_small_mg", "get_big_cannon", "get_big_mg"};
std::string numbered(const char* prefix, int k) { return prefix + std::to_string(k); }

TEST_F(MenuSkeleton, TheHelicopterHoldsItsTwentyAnimationsEachThreeTenthsToOneAndAHalfSecondsLong) {
    auto d = load("assets/ContentHangar/chopperupgrades.json");
    std::vector<std::string> all = kWorn;
    all.insert(all.end(), kFitted.begin(), kFitted.end());
    for (int k = 1; k <= 4; ++k) {
        all.push_back(numbered("drone", k));
        all.push_back(numbered("get_drone", k));
    }
    EXPECT_EQ(d.doc["animations"].size(), all.size());
    for (const auto& name : all) {
        SCOPED_TRACE(name);
        EXPECT_GE(duration(d, name), 0.3);
        EXPECT_LE(duration(d, name), 1.5);
    }
}

TEST_F(MenuSkeleton, EachDroneJoinsOnSlotsAndBonesOfItsOwnSoTheFourTracksPlayTogether) {
    auto d = load("assets/ContentHangar/chopperupgrades.json");
    for (int k = 1; k <= 4; ++k) {
        const std::string drone = numbered("get_drone", k);
        EXPECT_FALSE(keyed(d, drone).empty()) << drone;
        for (int j = k + 1; j <= 4; ++j) expectApart(d, drone, numbered("get_drone", j));
        // Meanwhile track 0 may still put on fewer drones, or armour and guns.
        for (int fewer = 1; fewer < k; ++fewer) expectApart(d, drone, numbered("drone", fewer));
        for (const auto& part : kWorn) expectApart(d, drone, part);
        for (const auto& part : kFitted) expectApart(d, drone, part);
    }
}

TEST_F(MenuSkeleton, TheHelicopterDrawsFramesOfTheHangarSheetAndTheSparksEmitter) {
    auto d = load("assets/ContentHangar/chopperupgrades.json");
    Names frames, custom;
    attachments(d, frames, custom);
    expectSubset(frames, sheetFrames("ContentHangar-sheet"), "frame of ContentHangar-sheet");
    EXPECT_EQ(custom, (Names{"_em/sparks_1"}));
    // Every part fitted lights the sparks and puts them out again.
    for (const auto& name : kFitted) {
        std::vector<std::string> actions;
        for (const auto& e : d.doc["animations"][name]["events"]) {
            actions.push_back(e["name"].get<std::string>() + " " + e["string"].get<std::string>());
        }
        EXPECT_EQ(actions, (std::vector<std::string>{"_em/sparks_1 startEmitter", "_em/sparks_1 stopEmitter"})) << name;
    }
}

const std::vector<std::string> kPanelAnimations = {
    "medal1",     "medal2",     "medal3",        "enter",          "enter_pregame", "exit_pregame",
    "win_medal1", "win_medal2", "win_medal3",    "enter_endgame",  "enter_endgame0", "newbest",
    "exit_endgame0", "exit"};

TEST_F(MenuSkeleton, ThePanelHoldsEveryAnimationOfBothScreensAndEachOneEnds) {
    auto d = load("assets/ContentGameOver/endgame.json");
    EXPECT_EQ(d.doc["animations"].size(), kPanelAnimations.size());
    for (const auto& name : kPanelAnimations) EXPECT_GT(duration(d, name), 0) << name;
    // The held medals (tracks 1-3) play beside the entries on track 0, "newbest" (track 4) after them.
    for (const char* entry : {"enter", "enter_pregame", "enter_endgame", "win_medal1", "win_medal2", "win_medal3"}) {
        for (const char* medal : {"medal1", "medal2", "medal3", "newbest"}) {
            // A medal is either held or won in this run.
            if (std::string(entry) != std::string("win_") + medal) expectApart(d, entry, medal);
        }
    }
    expectApart(d, "medal1", "medal2");
    expectApart(d, "medal2", "medal3");
    expectApart(d, "medal1", "medal3");
}

TEST_F(MenuSkeleton, TheFirstPlayStoryShowsTheFourSpeechesInTurnEachTwoAndAHalfSecondsAtLeast) {
    auto d = load("assets/ContentGameOver/endgame.json");
    const double end = duration(d, "enter_endgame0");
    std::vector<std::pair<std::string, double>> shown;  // speech, from
    for (const auto& [slot, timelines] : d.doc["animations"]["enter_endgame0"]["slots"].items()) {
        if (!timelines.contains("attachment")) continue;
        for (const auto& key : timelines["attachment"]) {
            std::string name = key["name"].is_null() ? "" : key["name"].get<std::string>();
            if (name.rfind("_txt/speech", 0) == 0 && (shown.empty() || shown.back().first != name)) {
                shown.emplace_back(name, key["time"].get<double>());
            }
        }
    }
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].first);
        EXPECT_EQ(shown[i].first, "_txt/speech" + std::to_string(i + 1));
        double until = i + 1 < shown.size() ? shown[i + 1].second : end;
        EXPECT_GE(until - shown[i].second, 2.5);
    }
}

TEST_F(MenuSkeleton, ThePanelDrawsFramesOfTheDebriefingSheetTheScreensTextsAndThreeMedalEmitters) {
    auto d = load("assets/ContentGameOver/endgame.json");
    Names frames, custom;
    attachments(d, frames, custom);
    expectSubset(frames, sheetFrames("ContentGameOver-sheet"), "frame of ContentGameOver-sheet");
    Names allowed{"_em/medal_1", "_em/medal_2", "_em/medal_3"};
    for (const char* text : {"bonusname1", "bonusname2", "bonusname3", "bonus1", "bonus2", "bonus3", "scorename",
                             "totalscore", "bestname", "newbestname", "medalname1", "medalname2", "medalname3",
                             "speech", "speech1", "speech2", "speech3", "speech4"}) {
        allowed.insert(std::string("_txt/") + text);
    }
    EXPECT_EQ(custom, allowed);
}

}  // namespace
