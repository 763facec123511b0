#pragma once
// Small helpers for the tests of saved data: files in the test runtime's
// directories and the analytics error hits sent so far.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"

namespace persistence_test {

inline std::filesystem::path pathOf(const std::string& name, nk::Directory d = nk::Directory::Documents) {
    return nk::rt().pathForFile(name, d);
}

inline void putFile(const std::string& name, const std::string& text, nk::Directory d = nk::Directory::Documents) {
    auto p = pathOf(name, d);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string fileText(const std::string& name, nk::Directory d = nk::Directory::Documents) {
    std::ifstream in(pathOf(name, d), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool exists(const std::string& name, nk::Directory d = nk::Directory::Documents) {
    return std::filesystem::exists(pathOf(name, d));
}

inline const std::vector<std::string>& hits() { return NKAnalytics::sentErrorHits(); }

// A resource directory of its own, so tests can place files that "come with the app".
inline nk::RuntimeOptions optionsWithOwnResources() {
    auto o = nk::RuntimeOptions::forTests();
    o.resourceDir = o.documentsDir.string() + "-resources";
    std::filesystem::remove_all(o.resourceDir);
    std::filesystem::create_directories(o.resourceDir);
    return o;
}

}  // namespace persistence_test
