#pragma once
// JSON table files: one record (or list) stored as the JSON text of a file.
// A write goes to the staging file (the name with "-new" after it), is read
// back, and only then renamed over the file, so a reader always finds the last
// complete write. Failures are sent as analytics error hits and the caller
// goes on; the only stop is writing an absent record.
#include <optional>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/core/Value.hpp"

namespace NKTableToFile {

inline constexpr const char* kDefaultFileName = "data.txt";
inline constexpr const char* kStagingSuffix = "-new";
// A file that exists but does not decode is moved to the first free name of
// its own name followed by this and "-1", "-2", ... before anything replaces it.
inline constexpr const char* kDamagedSuffix = "-damaged";

// A file, as a rule one that comes with the app, whose text serves when the
// file itself is missing or unusable.
struct DefaultFile {
    std::string fileName = kDefaultFileName;
    nk::Directory directory = nk::Directory::Resource;
};

// What a file must decode to; anything else counts as damaged.
enum class Expect { Value, Record };

// The decoded value of the file; else the default's (whose text then becomes
// the file in a writable directory); else false. An empty file holds nothing.
// A file that exists but cannot be read stops the run (nk::FileRefusal naming
// it and the reason): no default takes its place.
// A damaged file is kept aside in the documents, caches and temporary
// directories, and only reported in the resource directory, which is never
// written.
nk::Value read(const std::string& fileName = kDefaultFileName,
               nk::Directory directory = nk::Directory::Documents,
               const std::optional<DefaultFile>& defaultFile = std::nullopt, Expect expect = Expect::Value);
// `read` of a file that must hold a record: the record, or null.
nk::TablePtr readRecord(const std::string& fileName, nk::Directory directory = nk::Directory::Documents,
                        const std::optional<DefaultFile>& defaultFile = std::nullopt);

// Stores the record; true once the new file is in place. Stops when the
// record is absent; refuses (false, reported) the resource directory and a
// file there that cannot be read. A failed write warns once naming the file and
// what failed (until a write of it succeeds again); the caller keeps its values
// and writes again at its next save.
bool write(const nk::Value& record, const std::string& fileName = kDefaultFileName,
           nk::Directory directory = nk::Directory::Documents);

// The steps of the two operations.
std::optional<std::string> readContentsOfFile(const std::string& fileName, nk::Directory directory);
// On failure, `failure` (when given) says which step failed and why.
bool writeContentsToFile(const std::string& fileName, nk::Directory directory, const std::string& text,
                         std::string* failure = nullptr);
bool removeNewFromFilename(const std::string& fileName, nk::Directory directory, std::string* failure = nullptr);
// Moves a file that cannot be read to its name with kDamagedSuffix and the
// first free number, with a warning naming both; false when it could not move.
bool keepDamagedFileAside(const std::string& fileName, nk::Directory directory, const char* function);
// Copies a damaged file its store goes on with (and repairs at its next save)
// to the same kind of name, leaving it in place; false when it could not copy.
bool keepCopyOfDamagedFile(const std::string& fileName, nk::Directory directory, const char* function);

// The module's value: {read, write}; a directory is given by its platform
// name ("DocumentsDirectory", "ResourceDirectory", "TemporaryDirectory",
// "CachesDirectory") or absent.
nk::Value moduleValue();

}  // namespace NKTableToFile
