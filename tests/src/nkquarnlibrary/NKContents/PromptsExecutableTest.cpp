// The feedback prompt run by the executable as a developer opens it
// (--content), with a services scenario that traces the stand-ins: a low
// rating ends in the mail composer with the feedback subject, a high one in
// the rating panel whose "Lets do it!" asks for "rateApp" and records the
// answer in the settings file. Screenshots of both prompts at rest go to
// $TMPDIR/plumes-screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.hpp"
#include "support/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;

// The landscape screen (480 x 320): the box's centre is the screen's.
constexpr const char* kStar2 = "200 154";
constexpr const char* kStar5 = "320 154";
constexpr const char* kVote = "288 218";
constexpr const char* kLetsDoIt = "331 188";

class PromptsExecutable : public ::testing::Test {
protected:
    fs::path dir = testsupport::freshDir("prompts");
    fs::path screens = fs::temp_directory_path() / "plumes-screens";
    void SetUp() override {
        fs::create_directories(screens);
        std::ofstream(dir / "s.json") << R"({"trace": true, "rateApp": {"available": true, "shown": true}})";
    }
    void TearDown() override { fs::remove_all(dir); }
    testsupport::GameRun run(const std::string& script, int ms) {
        std::ofstream(dir / "script.txt") << script;
        return testsupport::runGame(
            "", "--headless --run-for " + std::to_string(ms) + " --documents " + (dir / "docs").string() +
                    " --content nkquarnlibrary.NKContents.NKContentFeedback.NKContentFeedback --services " +
                    (dir / "s.json").string() + " --script " + (dir / "script.txt").string());
    }
};

TEST_F(PromptsExecutable, TwoStarsVoteAndSureOpenTheMailComposerWithTheFeedbackSubject) {
    auto r = run("600 screenshot " + (screens / "feedback-prompt-executable.png").string() + "\n" +
                     "700 tap " + kStar2 + "\n800 tap " + kVote + "\n1400 alert 3\n",
                 1800);
    ASSERT_EQ(r.status, 0) << r.output;
    auto shown = r.output.find("mailComposer.showMail");
    ASSERT_NE(shown, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"subject\":\"Plumes of Dorvane - Feedback Mail\"", shown), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("mailComposer -> shown \"Plumes of Dorvane - Feedback Mail\""), std::string::npos) << r.output;
}

TEST_F(PromptsExecutable, FiveStarsOpenTheRatingPanelAndLetsDoItRatesTheApp) {
    auto r = run("700 tap " + std::string(kStar5) + "\n800 tap " + kVote + "\n" + "1900 screenshot " +
                     (screens / "rating-panel-executable.png").string() + "\n2000 tap " + kLetsDoIt + "\n",
                 2600);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("rateApp.show"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("rateApp -> shown"), std::string::npos) << r.output;
    auto settings = nk::files::readWholeFile(dir / "docs" / "NKSettingsFile.json");
    ASSERT_TRUE(settings.ok());
    auto status = nlohmann::json::parse(settings.text, nullptr, false)["kNKRatingStatus"];
    EXPECT_EQ(status["kApplicationRated"], true) << settings.text;
    EXPECT_EQ(status["kRatingVersion"], 1) << settings.text;
}

}  // namespace
