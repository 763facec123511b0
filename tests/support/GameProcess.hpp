#pragma once
// The game's executable run as a child process, with the output it printed,
// and the fresh folders such a run works in.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

struct GameRun {
    int status = -1;
    std::string output;
};

// Runs the executable with the environment assignments and arguments given.
inline GameRun runGame(const std::string& environment, const std::string& arguments) {
    std::string cmd = environment + " " + PLUMES_GAME_EXECUTABLE + " " + arguments + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// An empty folder of its own for this process.
inline std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("plumes-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The placeholder home's panel colour, as a screenshot holds it.
inline bool isHomePanel(std::uint32_t argb) {
    int r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    return std::abs(r - 62) <= 2 && std::abs(g - 86) <= 2 && std::abs(b - 103) <= 2;
}

}  // namespace testsupport
