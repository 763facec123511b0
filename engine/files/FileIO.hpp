#pragma once
// Whole-file reads and crash-safe whole-file writes. Every step reports the
// platform's error code and reason, so callers can say exactly what failed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nk::files {

// What a failed step reported: the errno value and its text, or -1 and "Unk"
// when the platform gave none.
struct IoError {
    int code = -1;
    std::string reason = "Unk";
    static IoError fromErrno(int err);
};

struct ReadResult {
    enum class Status { Missing, Read, ReadFailed };
    Status status = Status::Missing;
    std::string text;        // the whole file when Read
    IoError error;           // why the open or the read failed
    bool closeFailed = false;
    IoError closeError;
    bool ok() const { return status == Status::Read; }
};

// Opens, reads the whole file and closes it. Only a file that is not there is
// Missing; one that exists but cannot be opened or read (permissions, a
// directory in its place, an I/O error) is ReadFailed. The error says why.
[[nodiscard]] ReadResult readWholeFile(const std::filesystem::path& path);

// Why a file that exists cannot be read (opened for reading, and a file rather
// than a directory); nothing when it can be read or is not there.
[[nodiscard]] std::optional<IoError> unreadable(const std::filesystem::path& path);

// `readWholeFile` of a saved or stored file: a file that exists but cannot be
// read stops the run (nk::FileRefusal naming the path and the reason), so no
// default ever takes its place and nothing is written over it.
[[nodiscard]] ReadResult readOrRefuse(const std::filesystem::path& path);
// The refusal `readOrRefuse` throws, for readers that check first.
[[noreturn]] void refuseUnreadable(const std::filesystem::path& path, const IoError& error);

// Who may read a file written here: everyone (the files of the game's data),
// or its owner alone (credentials), mode 0600 even when the file was there.
enum class Access { Shared, OwnerOnly };

struct WriteResult {
    enum class Step { None, Open, Write, Sync, Close, Rename };
    Step failed = Step::None;
    IoError error;
    bool ok() const { return failed == Step::None; }
};

// Creates or truncates `path`, writes `text`, flushes it to the device and
// closes it. Only a result with no failed step means the bytes are on disk.
[[nodiscard]] WriteResult writeWholeFile(const std::filesystem::path& path, std::string_view text,
                                         Access access = Access::Shared);

// Renames `from` over `to` (replacing it) and syncs the directory, so the new
// name survives a power cut.
[[nodiscard]] WriteResult renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// The crash-safe write: `text` goes to `path` + `stagingSuffix` (truncated,
// written, synced, closed) and that file is then renamed over `path`. A reader
// finds either the old complete file or the new one, never a mixture.
[[nodiscard]] WriteResult writeAtomically(const std::filesystem::path& path, std::string_view text,
                            std::string_view stagingSuffix = "-new", Access access = Access::Shared);

// Deletes a file; false when it could not be deleted (a missing file included).
// Removing a leftover is best effort, so the result may be ignored.
bool removeFile(const std::filesystem::path& path, IoError* error = nullptr);

bool fileExists(const std::filesystem::path& path);

// Moves a file out of the way under the first free name `path` + `suffix` +
// "-1", "-2", ...; returns the name it now has (empty when it could not move).
[[nodiscard]] std::filesystem::path keepAside(const std::filesystem::path& path, std::string_view suffix);

// Copies a file, left in place, to the first free name `path` + `suffix` +
// "-1", "-2", ...; returns the copy's name (empty when it could not copy).
[[nodiscard]] std::filesystem::path copyAside(const std::filesystem::path& path, std::string_view suffix);

}  // namespace nk::files
