#pragma once
// The test and benchmark binaries count every fsync and fdatasync of the
// process (the game's own files and SQLite's), so a check can show that a
// start with nothing to save asks the disk for nothing.
namespace testsupport {

// Syncs asked for since the process started.
long diskSyncs();

}  // namespace testsupport
