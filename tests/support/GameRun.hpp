#pragma once
// Runs the game's executable with an environment and arguments and keeps its
// exit status and everything it printed; private folders for such runs.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testsupport {

struct GameRun {
    int status = -1;  // the exit code, -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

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

// An empty folder of the test's own under the temporary directory.
inline std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("plumes-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testsupport
