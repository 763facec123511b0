#include "nkquarnlibrary/NKDB.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKDB {

std::string path() { return nk::rt().pathForFile(kFileName, nk::Directory::Documents).string(); }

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
