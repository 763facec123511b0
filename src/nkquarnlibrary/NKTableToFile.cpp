#include "nkquarnlibrary/NKTableToFile.hpp"

#include <set>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/files/FileIO.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"

namespace NKTableToFile {

namespace {

std::filesystem::path pathOf(const std::string& fileName, nk::Directory directory) {
    return nk::rt().pathForFile(fileName, directory);
}

void report(const std::string& what, const std::string& fileName, const nk::files::IoError* error = nullptr,
            const std::string& after = "") {
    std::string text = "NKTableToFile: " + what + " '" + fileName + "'" + after + ".";
    if (error) text += " Code " + std::to_string(error->code) + ", Reason: " + error->reason;
    NKAnalytics::sendErrorHit(text);
}

void reportNotJson(const std::string& fileName) {
    NKAnalytics::sendErrorHit("NKTableToFile: File '" + fileName + "' is not a JSON file.");
}

// Only the documents, caches and temporary directories are the game's to write;
// the resource directory comes with the app and is never changed.
bool writable(nk::Directory directory) { return directory != nk::Directory::Resource; }

// A value counts only when the text decodes to something other than null or
// false, and, where a record is expected, to a record.
std::optional<nk::Value> decodeValue(const std::string& text, Expect expect) {
    auto decoded = nk::json::decode(text);
    if (!decoded || decoded->isNil() || (decoded->isBoolean() && !decoded->asBool())) return std::nullopt;
    if (expect == Expect::Record && !decoded->isTable()) return std::nullopt;
    return decoded;
}

// The file's value, with the reports of a failed read; no value when missing,
// empty (nothing saved) or not what is expected.
std::optional<nk::Value> readValue(const std::string& fileName, nk::Directory directory, Expect expect) {
    auto text = readContentsOfFile(fileName, directory);
    if (!text || text->empty()) return std::nullopt;
    if (auto value = decodeValue(*text, expect)) return value;
    reportNotJson(fileName);
    return std::nullopt;
}

// Whether the file reads and holds something that does not decode to what is
// expected (an empty file holds nothing; one that cannot be read is refused
// before this, never moved).
bool holdsDamage(const std::string& fileName, nk::Directory directory, Expect expect) {
    auto r = nk::files::readWholeFile(pathOf(fileName, directory));
    return r.ok() && !r.text.empty() && !decodeValue(r.text, expect);
}

// The staging file holds the text just written when it reads back as a value.
bool readsBack(const std::string& staging, nk::Directory directory) {
    auto r = nk::files::readWholeFile(pathOf(staging, directory));
    return r.ok() && decodeValue(r.text, Expect::Value);
}

const char* stepName(nk::files::WriteResult::Step step) {
    using Step = nk::files::WriteResult::Step;
    switch (step) {
        case Step::Open: return "open";
        case Step::Sync: return "sync";
        case Step::Close: return "close";
        default: return "write";
    }
}

std::string failureText(const char* step, const std::string& fileName, const nk::files::IoError& error) {
    return std::string("cannot ") + step + " '" + fileName + "': " + error.reason;
}

// Why the text could not be stored as the file, or nothing once it is in place.
std::optional<std::string> store(const std::string& text, const std::string& fileName, nk::Directory directory) {
    if (auto why = nk::files::unreadable(pathOf(fileName, directory))) {
        report("Refused to write over the unreadable file", fileName, &*why);
        return "the file there cannot be read (" + why->reason + "); it is left as it is";
    }
    // The same content again costs a read, not a write and two disk syncs.
    if (auto current = nk::files::readWholeFile(pathOf(fileName, directory)); current.ok() && current.text == text) {
        return std::nullopt;
    }
    const std::string staging = fileName + kStagingSuffix;
    std::string failure;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!writeContentsToFile(staging, directory, text, &failure)) continue;
        if (readsBack(staging, directory)) {
            if (holdsDamage(fileName, directory, Expect::Value)) keepDamagedFileAside(fileName, directory, "write");
            if (removeNewFromFilename(fileName, directory, &failure)) return std::nullopt;
            return failure;
        }
        failure = "the staged copy '" + staging + "' does not read back";
        nk::files::removeFile(pathOf(staging, directory));
    }
    return failure;
}

// The files whose last write failed: each failure is reported once, and the
// first write that succeeds again says so.
struct FailingWrites {
    std::set<std::string> files;
};

void noteOutcome(const std::optional<std::string>& failure, const std::string& fileName, nk::Directory directory) {
    auto& failing = nk::rt().service<FailingWrites>().files;
    const std::string path = pathOf(fileName, directory).string();
    if (failure && failing.insert(path).second) {
        nk::warn("NKTableToFile", "write",
                 "cannot save '" + path + "': " + *failure + "; its values are kept and written at the next save");
    } else if (!failure && failing.erase(path) > 0) {
        nk::warn("NKTableToFile", "write", "saved '" + path + "' again");
    }
}

nk::Directory directoryNamed(const nk::Value& v, nk::Directory fallback) {
    if (!v.isString()) return fallback;
    const std::string& s = v.asString();
    if (s == "ResourceDirectory") return nk::Directory::Resource;
    if (s == "TemporaryDirectory") return nk::Directory::Temporary;
    if (s == "CachesDirectory") return nk::Directory::Caches;
    return nk::Directory::Documents;
}

}  // namespace

// A damaged save is never silently replaced: it is moved aside first. A
// damaged resource is only reported: it is the app's, not ours to move.
bool keepDamagedFileAside(const std::string& fileName, nk::Directory directory, const char* function) {
    if (!writable(directory)) {
        nk::warn("NKTableToFile", function, "the resource file '" + fileName + "' is damaged; it is left as it is");
        return false;
    }
    auto aside = nk::files::keepAside(pathOf(fileName, directory), kDamagedSuffix);
    if (aside.empty()) return false;
    nk::warn("NKTableToFile", function,
             "kept the unreadable file '" + fileName + "' as '" + aside.filename().string() + "'");
    return true;
}

bool keepCopyOfDamagedFile(const std::string& fileName, nk::Directory directory, const char* function) {
    if (!writable(directory)) return false;
    auto copy = nk::files::copyAside(pathOf(fileName, directory), kDamagedSuffix);
    if (copy.empty()) return false;
    nk::warn("NKTableToFile", function,
             "kept a copy of the damaged file '" + fileName + "' as '" + copy.filename().string() + "'");
    return true;
}

std::optional<std::string> readContentsOfFile(const std::string& fileName, nk::Directory directory) {
    auto r = nk::files::readOrRefuse(pathOf(fileName, directory));
    if (r.status == nk::files::ReadResult::Status::Missing) return std::nullopt;
    if (r.closeFailed) report("Failed to close file", fileName, &r.closeError, " after read");
    if (!r.ok()) return std::nullopt;
    return std::move(r.text);
}

bool writeContentsToFile(const std::string& fileName, nk::Directory directory, const std::string& text,
                         std::string* failure) {
    using Step = nk::files::WriteResult::Step;
    auto path = pathOf(fileName, directory);
    auto r = nk::files::writeWholeFile(path, text);
    if (failure && !r.ok()) *failure = failureText(stepName(r.failed), fileName, r.error);
    switch (r.failed) {
        case Step::None: return true;
        case Step::Open: report("Failed to open", fileName, &r.error, " as 'w'"); return false;
        case Step::Close: report("Failed to close file", fileName, &r.error, " after write"); break;
        default: report("Failed to write to file", fileName, &r.error); break;
    }
    nk::files::removeFile(path);  // a partial file is no copy of anything
    return false;
}

bool removeNewFromFilename(const std::string& fileName, nk::Directory directory, std::string* failure) {
    auto target = pathOf(fileName, directory);
    if (nk::get(nk::rt().global("platform"), "win").truthy()) nk::files::removeFile(target);
    auto staging = target;
    staging += kStagingSuffix;
    auto r = nk::files::renameReplacing(staging, target);
    if (!r.ok()) report("Failed to rename", fileName + kStagingSuffix, &r.error);
    if (!r.ok() && failure) *failure = failureText("rename", fileName + kStagingSuffix, r.error) + " over it";
    return r.ok();
}

nk::Value read(const std::string& fileName, nk::Directory directory, const std::optional<DefaultFile>& defaultFile,
               Expect expect) {
    if (auto value = readValue(fileName, directory, expect)) return *value;
    if (holdsDamage(fileName, directory, expect)) keepDamagedFileAside(fileName, directory, "read");
    if (defaultFile) {
        if (auto text = readContentsOfFile(defaultFile->fileName, defaultFile->directory)) {
            auto value = decodeValue(*text, expect);
            if (!value) {
                NKAnalytics::sendErrorHit("NKTableToFile: Default file '" + defaultFile->fileName +
                                          "' is not a JSON file.");
                return nk::Value(false);
            }
            // The default's own text becomes the file, through the staging file.
            std::string staging = fileName + kStagingSuffix;
            if (writable(directory) && writeContentsToFile(staging, directory, *text))
                removeNewFromFilename(fileName, directory);
            return *value;
        }
    }
    return nk::Value(false);
}

nk::TablePtr readRecord(const std::string& fileName, nk::Directory directory,
                        const std::optional<DefaultFile>& defaultFile) {
    return read(fileName, directory, defaultFile, Expect::Record).asTable();
}

bool write(const nk::Value& record, const std::string& fileName, nk::Directory directory) {
    if (record.isNil()) nk::stop("NKTableToFile", "write", "table to write is nil!");
    if (!writable(directory)) {
        report("Refused to write", fileName, nullptr, " into the read-only resource directory");
        return false;
    }
    auto failure = store(nk::json::encode(record), fileName, directory);
    noteOutcome(failure, fileName, directory);
    return !failure;
}

nk::Value moduleValue() {
    auto m = nk::Table::make();
    m->set("read", nk::makeFunction1([](const nk::Values& a) {
        std::optional<DefaultFile> def;
        if (nk::arg(a, 2).isTable()) {
            const nk::Value& d = nk::arg(a, 2);
            def = DefaultFile{d["fileName"].asString(kDefaultFileName),
                              directoryNamed(d["directory"], nk::Directory::Resource)};
        }
        return read(nk::arg(a, 0).asString(kDefaultFileName),
                    directoryNamed(nk::arg(a, 1), nk::Directory::Documents), def);
    }, "NKTableToFile.read"));
    m->set("write", nk::makeFunction([](const nk::Values& a) {
        write(nk::arg(a, 0), nk::arg(a, 1).asString(kDefaultFileName),
              directoryNamed(nk::arg(a, 2), nk::Directory::Documents));
        return nk::Values{};
    }, "NKTableToFile.write"));
    return m;
}

}  // namespace NKTableToFile
