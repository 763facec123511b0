#pragma once
// The real runtime after a real start-up, waiting on the home screen with the
// intro behind it ("firstPlay" false); runs are pushed on the global stack as
// the home screen pushes them. Screenshots go to $TMPDIR/plumes-screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkskeleton/NKSkeleton.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/StartupFixture.hpp"
#include "support/LevelPush.hpp"

namespace gametest {

class GameRunFixture : public startuptest::StartupFixture {
protected:
    GameRunFixture() = default;
    explicit GameRunFixture(nk::RuntimeOptions options) : StartupFixture(std::move(options)) {}

    void SetUp() override {
        StartupFixture::SetUp();
        Main::run();
        // The loading content, then the home screen alone on the stack.
        for (int i = 0; i < 600 && !homeOnTop(); ++i) run(50);
        ASSERT_TRUE(homeOnTop()) << contents();
        NKSettings::write("firstPlay", nk::Value(false));
    }
    // Leaving, as the app does: every content stops and lets go.
    void TearDown() override { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }

    void run(double ms) {
        double end = runtime.now() + ms;
        while (runtime.now() < end) runtime.frame(kFrameMs);
    }
    // The mixer's history so far, to count the sounds played after it.
    std::size_t historyMark() { return runtime.service<nk::Mixer>().history().size(); }
    // How often `sound` was played (or met another `kind` of event) since `from`.
    int playedSince(std::size_t from, const char* sound, nk::MixerEvent::Kind kind = nk::MixerEvent::Kind::Play) {
        auto name = [](const std::string& f) { return std::filesystem::path(f).filename(); };
        auto file = name(NKAudioConfig::sound(sound)["file"].asString(""));
        const auto& history = runtime.service<nk::Mixer>().history();
        int count = 0;
        for (std::size_t i = from; i < history.size(); ++i)
            count += history[i].kind == kind && name(history[i].file) == file ? 1 : 0;
        return count;
    }
    int stoppedSince(std::size_t from, const char* sound) {
        return playedSince(from, sound, nk::MixerEvent::Kind::Stop);
    }
    nk::TablePtr level1() { return levelpush::levelRecord(1); }
    // The run of `level`, past its fade from black.
    std::shared_ptr<ContentGame::Game> push(const nk::TablePtr& level) {
        auto game = levelpush::pushRun(level);
        run(300);
        return game;
    }
    void firstTouch() { NKNotification::defaultCenter().notify(nk::Value(nk::Table::list({"kInput", "began"}))); }

    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(Main::globalStack()->peekContent());
    }
    std::string topType() {
        auto content = Main::globalStack()->peekContent();
        return content ? content->typeName() : "";
    }
    bool homeOnTop() { return topType() == "contentHome" && Main::globalStack()->numContents() == 1; }
    // The stack's contents, bottom to top, by type.
    std::string contents() {
        std::string out;
        auto& stack = Main::globalStack()->stack();
        for (std::size_t i = 1; i <= stack.numChildren(); ++i) {
            if (auto c = stack.childAt(i)) out += c->typeName() + " ";
        }
        return out;
    }
    // The animation playing on a track of a skeleton's state; "" when none.
    static std::string playing(const NKSkeleton::SkeletonPtr& skeleton, const char* state, int track) {
        auto entry = skeleton->getCurrentAnimationData(state, track);
        return entry ? entry->animationName() : "";
    }
    // The text a skeleton's slot shows; "" when it shows none.
    static std::string slotText(const NKSkeleton::SkeletonPtr& skeleton, const std::string& slot) {
        const auto& slots = skeleton->skeleton().slots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].data->name != slot) continue;
            auto image = skeleton->skeleton().image(i);
            return image && slots[i].attachment ? NKText::textOf(*image) : "";
        }
        throw std::runtime_error("no slot " + slot);
    }
    // Per track from 0 to `tracks` - 1, the names that played there in turn, over `ms` of frames.
    std::vector<std::vector<std::string>> playedOn(const NKSkeleton::SkeletonPtr& skeleton, const char* state,
                                                   int tracks, double ms) {
        std::vector<std::vector<std::string>> names(static_cast<std::size_t>(tracks));
        for (double t = 0; t <= ms; t += kFrameMs) {
            for (int track = 0; track < tracks; ++track) {
                std::string now = playing(skeleton, state, track);
                auto& seen = names[static_cast<std::size_t>(track)];
                if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
            }
            runtime.frame(kFrameMs);
        }
        return names;
    }
    void shot(const char* name) {
        std::filesystem::create_directories(screens);
        EXPECT_TRUE(runtime.service<nk::Renderer>().saveScreenshot(screens / name));
    }

    static constexpr double kFrameMs = 1000.0 / 60.0;
    std::filesystem::path screens = std::filesystem::temp_directory_path() / "plumes-screens";
};

}  // namespace gametest
