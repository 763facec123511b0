#include "nkquarnlibrary/NKBuildSettingsInfo.hpp"

#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKBuildSettingsInfo {

nk::Value moduleValue() {
    nk::Value v = NKTableToFile::read(kFileName, nk::Directory::Resource);
    return v.isTable() ? v : nk::Value(false);
}

}  // namespace NKBuildSettingsInfo
