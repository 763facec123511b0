/*
 * Prepares the record persistence for two extra column types and locates or replaces the database
 * file. load() loads the persistence module and then registers a type check and a conversion from
 * stored text for each type. The path and copy functions do not depend on it.
 */
#include "nkquarnlibrary/NKDB.hpp"

#include <cctype>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/ExternalLibraries/ObjectModel.hpp"
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKDB {

void load() {
    NKRequire::require(RecordPersistence::kModulePath);
    ObjectModel::registerType("serializable", "table", [](const nk::Value&) { return true; });
    // Text that does not decode as JSON becomes nil instead of raising an error.
    ObjectModel::registerConversion("serializable", "string", [](const nk::Value& text) {
        auto decoded = nk::json::decode(text.asString());
        return decoded ? *decoded : nk::Value();
    });
    ObjectModel::registerType("bool", "boolean", [](const nk::Value&) { return true; });
    ObjectModel::registerConversion("bool", "string", [](const nk::Value& text) {
        std::string t = text.asString();
        // Ignores case, so "TRUE" reads as true, while other text such as "1" or "yes" reads as
        // false. The unsigned cast is needed because tolower is undefined for negative char
        // values.
        for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return nk::Value(t == "true");
    });
}

std::string path() { return nk::rt().pathForFile(kFileName, nk::Directory::Documents).string(); }

// Folder and file name are joined without a separator, so the folder must end in a slash. Outcomes
// other than Copied give false.
bool copyDefaultDB(const std::string& srcFolder, const std::string& srcFile) {
    return NKUtil::copyFile(srcFolder + srcFile, nk::Directory::Resource, kFileName, nk::Directory::Documents,
                            true) == NKUtil::CopyOutcome::Copied;
}

nk::Value moduleValue() {
    auto m = nk::Table::make();
    m->set("fileName", kFileName);
    m->set("path", path());
    m->set("copyDefaultDB", nk::makeFunction1([](const nk::Values& a) {
        return nk::Value(copyDefaultDB(nk::arg(a, 0).asString(""), nk::arg(a, 1).asString("")));
    }, "NKDB.copyDefaultDB"));
    return m;
}

}  // namespace NKDB
