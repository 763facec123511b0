// The platform's local notifications: kept across launches in the documents
// directory, delivered when they fall due while the program runs.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/LocalNotifications.hpp"

namespace {

// A relaunch: the same documents, the wall clock where the last run left it.
nk::RuntimeOptions sameDocuments(const nk::Runtime& runtime) {
    // Copying the wall time matters as much as the folder: a notification still ahead in the first
    // run stays ahead in the second, instead of being judged against the clock of the test
    // defaults.
    auto o = nk::RuntimeOptions::forTests();
    o.documentsDir = runtime.directory(nk::Directory::Documents);
    o.wallClockStart = runtime.wallTime();
    return o;
}

}  // namespace

TEST(LocalNotifications, ScheduledNotificationsAndTheBadgeSurviveARelaunch) {
    nk::Runtime first{nk::RuntimeOptions::forTests()};
    // Fire times are absolute, the wall time plus the delay in seconds, so the clock is set before
    // anything is scheduled: 1'000'000 + 60 gives the 1'000'060 expected below.
    first.setWallTime(1'000'000);
    auto& n = first.service<nk::LocalNotifications>();
    // The later one is scheduled first on purpose. It is expected second in pending(), which shows
    // that the list is ordered by fire time and not by the order of the calls.
    std::string late = n.schedule(7200, "later", 2, "default");
    std::string soon = n.schedule(60, "sooner", 1, "");
    std::string gone = n.schedule(90, "cancelled", 0, "");
    EXPECT_TRUE(n.cancel(gone));
    // The same id a second time finds nothing to cancel, and the result says so.
    EXPECT_FALSE(n.cancel(gone));
    n.setBadge(4);

    // The first runtime is still alive here, so its changes must have reached the file when they
    // were made; a save at shutdown would come too late for this relaunch.
    nk::Runtime second{sameDocuments(first)};
    auto& again = second.service<nk::LocalNotifications>();
    ASSERT_EQ(again.pending().size(), 2u);
    EXPECT_EQ(again.pending()[0].id, soon);
    EXPECT_EQ(again.pending()[0].alert, "sooner");
    EXPECT_DOUBLE_EQ(again.pending()[0].fireTime, 1'000'060);
    EXPECT_EQ(again.pending()[1].id, late);
    EXPECT_EQ(again.pending()[1].badge, 2);
    EXPECT_EQ(again.pending()[1].sound, "default");
    EXPECT_EQ(again.badge(), 4);
    // Ids stay unique across launches.
    EXPECT_NE(again.schedule(1, "new", 0, ""), late);
}

TEST(LocalNotifications, ANotificationFallingDueWhileRunningIsShownPrintedAndRemoved) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // A known wall time before scheduling puts the two fire times at 5'002 and 5'010.
    runtime.setWallTime(5'000);
    auto& n = runtime.service<nk::LocalNotifications>();
    n.schedule(2, "Come back!", 1, "default");
    n.schedule(10, "Not yet", 0, "");
    // Delays are in seconds but runFor takes milliseconds. 1900 stops just short of the 2 second
    // notification, and the further 200 reach 2100, past it but far from the one at 10 seconds.
    runtime.runFor(1900);
    EXPECT_EQ(runtime.console().count("Come back!"), 0u);
    runtime.runFor(200);
    EXPECT_EQ(runtime.console().count("Come back!"), 1u);
    ASSERT_TRUE(runtime.service<nk::NativeAlerts>().front());
    EXPECT_EQ(runtime.service<nk::NativeAlerts>().front()->message(), "Come back!");
    // Delivery sets the badge to the number the notification carried.
    EXPECT_EQ(n.badge(), 1);
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].alert, "Not yet");

    // The relaunch shows that the delivered notification has left the file too, and not just the
    // list in memory.
    nk::Runtime relaunch{sameDocuments(runtime)};
    EXPECT_EQ(relaunch.service<nk::LocalNotifications>().pending().size(), 1u);
}

TEST(LocalNotifications, AnUnreadableFileIsKeptAsideNotOverwritten) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto path = runtime.pathForFile(nk::LocalNotifications::kFileName, nk::Directory::Documents);
    std::filesystem::create_directories(path.parent_path());
    // The broken text is written before the service is first asked for, so that this is what it
    // loads.
    std::ofstream(path) << "{not json";
    auto& n = runtime.service<nk::LocalNotifications>();
    EXPECT_TRUE(n.pending().empty());
    // The expected name is the whole file name with -damaged-1 after its extension, and the copy
    // must hold the original bytes unchanged.
    auto aside = path;
    aside += "-damaged-1";
    ASSERT_TRUE(nk::files::fileExists(aside));
    EXPECT_EQ(nk::files::readWholeFile(aside).text, "{not json");
}

TEST(LocalNotifications, FieldsOfTheWrongKindGiveTheirDefaultsWithOneWarning) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto path = runtime.pathForFile(nk::LocalNotifications::kFileName, nk::Directory::Documents);
    std::filesystem::create_directories(path.parent_path());
    // With the clock at 1000 the entry due at 5000 is still ahead, while an entry whose fire time
    // falls back to its default is already past.
    runtime.setWallTime(1000);
    // The text is valid JSON, so it is read field by field and not set aside as damaged. The
    // warning lists the fields in reading order: the record's badge and nextId, the first entry's
    // id and badge, the bare text as 'notification', then the third entry's fireTime, alert and
    // badge. A null sound and the text id "2" are accepted and not listed.
    std::ofstream(path) << R"({"badge": "three", "nextId": -1, "notifications": [
        {"id": 7, "fireTime": 5000, "alert": "kept", "badge": 1e300, "sound": null},
        "not a notification",
        {"id": "2", "fireTime": "soon", "alert": ["x"], "badge": 2.5}]})";
    auto& n = runtime.service<nk::LocalNotifications>();
    // The badge is 0 because "three" gives the default and the third entry, although already due,
    // has only the default for its 2.5.
    EXPECT_EQ(n.badge(), 0);
    ASSERT_EQ(n.pending().size(), 1u) << "one without a fire time fell due long ago";
    EXPECT_EQ(n.pending()[0].alert, "kept");
    EXPECT_EQ(n.pending()[0].id, "");
    EXPECT_EQ(n.pending()[0].badge, 0);
    // Eight fields are wrong, yet there is one warning that names them all.
    EXPECT_EQ(runtime.console().count("WARNING : LocalNotifications"), 1u);
    EXPECT_TRUE(runtime.console().contains(
        "WARNING : LocalNotifications - localnotifications.json: the defaults stand for the fields of the wrong kind "
        "'badge', 'nextId', 'id', 'badge', 'notification', 'fireTime', 'alert', 'badge'"));
    EXPECT_EQ(n.schedule(10, "next", 0, ""), "1") << "the default next id";
}

TEST(LocalNotifications, AnEmptyFileHoldsNothingSaved) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto path = runtime.pathForFile(nk::LocalNotifications::kFileName, nk::Directory::Documents);
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream creates a file of zero bytes and closes it at the end of the statement.
    // Such a file is not valid JSON either, but it must count as nothing saved, with no copy set
    // aside and no warning.
    std::ofstream{path};
    EXPECT_TRUE(runtime.service<nk::LocalNotifications>().pending().empty());
    auto aside = path;
    aside += "-damaged-1";
    EXPECT_FALSE(nk::files::fileExists(aside));
    EXPECT_FALSE(runtime.console().contains("WARNING"));
}

TEST(LocalNotifications, OnesThatFellDueWhileNotRunningAreNotShownAgainAtLaunch) {
    nk::Runtime first{nk::RuntimeOptions::forTests()};
    first.setWallTime(10'000);
    first.service<nk::LocalNotifications>().schedule(60, "while away", 3, "");
    first.service<nk::LocalNotifications>().schedule(86400, "tomorrow", 0, "");

    auto o = sameDocuments(first);
    // The clock jumps from 10'000 to 20'000 between the runs. The first notification was due at
    // 10'060 and is past; the second is due at 96'400 and stays pending.
    o.wallClockStart = 20'000;
    nk::Runtime later{o};
    auto& n = later.service<nk::LocalNotifications>();
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].alert, "tomorrow");
    // The missed notification still leaves its badge number, although its alert is not shown.
    EXPECT_EQ(n.badge(), 3);
    // Some time is run before looking, so an alert raised in a frame after the launch would be
    // caught as well.
    later.runFor(100);
    EXPECT_FALSE(later.service<nk::NativeAlerts>().front());
}
