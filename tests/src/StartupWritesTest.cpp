// What start-up and the system events write: a store is written only when
// its content changed, and at most once per event, however often its
// owners asked for a save; a later start with nothing new to save touches no
// file and asks the disk for no sync.
#include <map>
#include <string>

#include "Main.hpp"
#include "StartupFixture.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/native/LocalNotifications.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "tests/support/DiskSyncs.hpp"
#include "tests/support/FileReplacements.hpp"

using startuptest::localTime;
using startuptest::StartupFixture;

namespace {

constexpr const char* kNotifications = "localnotifications.json";
constexpr const char* kSettings = "NKSettingsFile.json";

class StartupWrites : public StartupFixture {
protected:
    void send(nk::SystemEventType type) { runtime.service<nk::SystemEvents>().dispatch({type, {}}); }
    int writesOf(const std::map<std::string, int>& counts, const char* file) {
        auto it = counts.find(file);
        return it == counts.end() ? 0 : it->second;
    }
};

}  // namespace

TEST_F(StartupWrites, EachStoreIsWrittenAtMostOncePerEventAndOnlyWhenItChanged) {
    plumes::testing::FileReplacements files(runtime.directory(nk::Directory::Documents));
    ASSERT_TRUE(files.watching());
    runtime.setWallTime(localTime(2026, 3, 10, 14, 23, 37));
    Main::run();
    auto startup = files.take();
    EXPECT_LE(writesOf(startup, kNotifications), 1);
    EXPECT_LE(writesOf(startup, kSettings), 1);
    runtime.frame(1000.0 / 60.0);  // a first start's install step (a 0 ms timer) notes the install
    EXPECT_EQ(writesOf(files.take(), kSettings), 1);

    // A suspend cancels every reminder and schedules three, and saves the settings.
    send(nk::SystemEventType::ApplicationSuspend);
    auto suspend = files.take();
    EXPECT_EQ(writesOf(suspend, kNotifications), 1);
    EXPECT_LE(writesOf(suspend, kSettings), 1);

    // Nothing changed since: frames write nothing.
    runtime.runFor(100);
    auto idle = files.take();
    EXPECT_EQ(writesOf(idle, kNotifications), 0);
    EXPECT_EQ(writesOf(idle, kSettings), 0);
    send(nk::SystemEventType::ApplicationResume);  // counts a use of the game
    EXPECT_LE(writesOf(files.take(), kSettings), 1);

    NKSettings::write("a", 1);
    EXPECT_EQ(writesOf(files.take(), kSettings), 1);  // outside an event: at once
    NKSettings::write("a", 1);
    EXPECT_EQ(writesOf(files.take(), kSettings), 0);  // the same content
    {  // many writes in one event: one save, when the event ends
        nk::Runtime::SaveBatch batch{runtime};
        for (int i = 0; i < 5; ++i) NKSettings::write("b", i);
        EXPECT_EQ(writesOf(files.take(), kSettings), 0);
    }
    EXPECT_EQ(writesOf(files.take(), kSettings), 1);
    EXPECT_EQ(NKTableToFile::read(kSettings)["b"].asNumber(), 4);
}

TEST_F(StartupWrites, ALaterStartWritesAndSyncsOnlyTheHomesInterstitialCount) {
    const double firstStart = localTime(2026, 3, 10, 14, 23, 37);
    runtime.setWallTime(firstStart);
    Main::run();
    runtime.runFor(6000);  // the loading content gives way to the home screen
    send(nk::SystemEventType::ApplicationExit);

    nk::RuntimeOptions again = nk::RuntimeOptions::forTests();
    again.documentsDir = runtime.directory(nk::Directory::Documents);
    plumes::testing::FileChanges files(again.documentsDir);
    ASSERT_TRUE(files.watching());
    const long syncsBefore = testsupport::diskSyncs();
    {
        nk::Runtime later{again};
        registerModules(later.service<nk::ModuleLoader>());
        later.setWallTime(firstStart + 60);  // no reminder falls due meanwhile
        Main::run();
        later.runFor(6000);
        auto touched = files.take();
        // Saving rows as they stand is rolled back: SQLite's journal comes and goes unsynced.
        touched.erase("saves.sqlite-journal");
        // The one new thing: the home screen's interstitial request counts a call.
        const std::map<std::string, int> counter{{"NKInterstitialInfo.json", 1}, {"NKInterstitialInfo.json-new", 2}};
        EXPECT_EQ(touched, counter) << "files touched by the later start";
        EXPECT_EQ(testsupport::diskSyncs() - syncsBefore, 2) << "disk syncs of the later start: the counter's write";
    }
}
