#pragma once
// The real runtime after a real start-up, waiting on the home screen with the
// intro behind it ("firstPlay" false); runs are pushed on the global stack as
// the home screen pushes them. Screenshots go to $TMPDIR/plumes-screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/render/Renderer.hpp"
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
    void shot(const char* name) {
        std::filesystem::create_directories(screens);
        EXPECT_TRUE(runtime.service<nk::Renderer>().saveScreenshot(screens / name));
    }

    static constexpr double kFrameMs = 1000.0 / 60.0;
    std::filesystem::path screens = std::filesystem::temp_directory_path() / "plumes-screens";
};

}  // namespace gametest
