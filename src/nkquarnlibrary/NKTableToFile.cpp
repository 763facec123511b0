#include "nkquarnlibrary/NKTableToFile.hpp"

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

// Whether the file holds something that does not decode to what is expected
// (an empty file holds nothing).
bool holdsDamage(const std::string& fileName, nk::Directory directory, Expect expect) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pathOf(fileName, directory), ec)) return false;
    auto r = nk::files::readWholeFile(pathOf(fileName, directory));
    if (r.status == nk::files::ReadResult::Status::Missing) return false;
    return r.status == nk::files::ReadResult::Status::ReadFailed || (!r.text.empty() && !decodeValue(r.text, expect));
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

std::optional<std::string> readContentsOfFile(const std::string& fileName, nk::Directory directory) {
    auto r = nk::files::readWholeFile(pathOf(fileName, directory));
    if (r.status == nk::files::ReadResult::Status::Missing) return std::nullopt;
    if (r.status == nk::files::ReadResult::Status::ReadFailed) report("Failed to read", fileName, &r.error);
    if (r.closeFailed) report("Failed to close file", fileName, &r.closeError, " after read");
    if (!r.ok()) return std::nullopt;
    return std::move(r.text);
}

bool writeContentsToFile(const std::string& fileName, nk::Directory directory, const std::string& text) {
    using Step = nk::files::WriteResult::Step;
    auto path = pathOf(fileName, directory);
    auto r = nk::files::writeWholeFile(path, text);
    switch (r.failed) {
        case Step::None: return true;
        case Step::Open: report("Failed to open", fileName, &r.error, " as 'w'"); return false;
        case Step::Close: report("Failed to close file", fileName, &r.error, " after write"); break;
        default: report("Failed to write to file", fileName, &r.error); break;
    }
    nk::files::removeFile(path);  // a partial file is no copy of anything
    return false;
}

bool removeNewFromFilename(const std::string& fileName, nk::Directory directory) {
    auto target = pathOf(fileName, directory);
    if (nk::get(nk::rt().global("platform"), "win").truthy()) nk::files::removeFile(target);
    auto staging = target;
    staging += kStagingSuffix;
    auto r = nk::files::renameReplacing(staging, target);
    if (!r.ok()) report("Failed to rename", fileName + kStagingSuffix, &r.error);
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
    const std::string text = nk::json::encode(record);
    // The same content again costs a read, not a write and two disk syncs.
    if (auto current = nk::files::readWholeFile(pathOf(fileName, directory)); current.ok() && current.text == text) {
        return true;
    }
    const std::string staging = fileName + kStagingSuffix;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!writeContentsToFile(staging, directory, text)) continue;
        if (readValue(staging, directory, Expect::Value)) {
            if (holdsDamage(fileName, directory, Expect::Value)) keepDamagedFileAside(fileName, directory, "write");
            return removeNewFromFilename(fileName, directory);
        }
        nk::files::removeFile(pathOf(staging, directory));
    }
    return false;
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
