#pragma once
// The ad plugins the app's native part may carry, each with the functions of
// its module record (by which its wrapper reaches it).
#include <string>
#include <vector>

namespace nk::ads {

inline constexpr const char* kAdXFactory = "NKNAdXFactory";
inline constexpr const char* kNativeInfoPlugin = "NKNNativeInfo";
// The name of the n-th plugin module the AdX factory makes (from 1).
std::string adXInstanceName(int n);

struct AdPluginKind {
    std::string name;
    std::vector<std::string> operations;
};

// Every ad plugin but the factory's instances and the factory itself.
const std::vector<AdPluginKind>& adPluginKinds();
// The functions of each plugin module the AdX factory makes.
const std::vector<std::string>& adXInstanceOperations();
// The names whose scenario section scripts a plugin: the kinds, then the
// factory's first instances.
std::vector<std::string> scriptablePluginNames();

}  // namespace nk::ads
