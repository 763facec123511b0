/*
 * Hands out the record read from the settings file, with a null result turned into false.
 */
#include "nkquarnlibrary/NKBuildSettingsInfo.hpp"

#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKBuildSettingsInfo {

nk::Value moduleValue() {
    auto settings = NKTableToFile::readRecord(kFileName, nk::Directory::Resource);
    return settings ? nk::Value(settings) : nk::Value(false);
}

}  // namespace NKBuildSettingsInfo
