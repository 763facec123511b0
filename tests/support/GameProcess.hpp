#pragma once
// The game's executable run as a child process, with the output it printed,
// and the fresh folders such a run works in.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/display/Bitmap.hpp"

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

// Runs the executable as `runGame` does, its output into `log`, and kills it
// (SIGKILL: nothing more is saved) once `ready` answers true, polled every
// few milliseconds. `killed` tells whether it was killed; a run that ends by
// itself first, or outlives `patienceSeconds`, is not.
struct KilledRun {
    bool killed = false;
    int status = -1;
};
template <class Ready>
KilledRun runGameUntilKilled(const std::string& environment, const std::string& arguments,
                             const std::filesystem::path& log, Ready ready, int patienceSeconds = 120) {
    std::string cmd = "exec env " + environment + " " + PLUMES_GAME_EXECUTABLE + " " + arguments + " >" + log.string() + " 2>&1";
    KilledRun r;
    pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    for (int waited = 0; waited < patienceSeconds * 1000; waited += 2) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return r;
        }
        if (ready()) {
            kill(pid, SIGKILL);
            r.killed = true;
            break;
        }
        usleep(2000);
    }
    if (!r.killed) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return r;
}

// An empty folder of its own for this process.
// How many times `text` occurs in a run's output.
inline std::size_t count(const std::string& output, const std::string& text) {
    std::size_t n = 0;
    for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
    return n;
}

inline std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("plumes-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Whether a frame shows the home screen: two points of the title picture's
// sky, clear of its name, the helicopter, the clouds and the buttons (JPEG
// colours, so within a margin), in the content's 480 x 320 points.
struct Probe {
    double x, y;
    int r, g, b;
};
inline constexpr Probe kHomeProbeA{240, 4, 80, 105, 146}, kHomeProbeB{400, 10, 82, 105, 146};
inline bool showsHome(const nk::Bitmap& frame) {
    double scale = frame.width() / 480.0;  // a window's frame may be larger than the content
    auto near = [&](double x, double y, int r, int g, int b) {
        std::uint32_t argb = frame.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
        int pr = (argb >> 16) & 0xff, pg = (argb >> 8) & 0xff, pb = argb & 0xff;
        return std::abs(pr - r) <= 8 && std::abs(pg - g) <= 8 && std::abs(pb - b) <= 8;
    };
    return near(kHomeProbeA.x, kHomeProbeA.y, kHomeProbeA.r, kHomeProbeA.g, kHomeProbeA.b) &&
           near(kHomeProbeB.x, kHomeProbeB.y, kHomeProbeB.r, kHomeProbeB.g, kHomeProbeB.b);
}

// Whether the frame shows, at the screen point (x, y), the pixel of the
// full-screen background `file` (569 x 384, centred on the 480 x 320 screen).
inline bool showsBackground(const nk::Bitmap& frame, const std::string& file, int x, int y) {
    static std::map<std::string, std::shared_ptr<nk::Bitmap>> loaded;
    auto& background = loaded[file];
    if (!background) background = nk::Bitmap::load(std::filesystem::path(PLUMES_DEFAULT_RESOURCE_DIR) / file);
    if (!background) return false;
    std::uint32_t want = background->pixel(x + 44, y + 32), got = frame.pixel(x, y);
    for (int shift : {16, 8, 0}) {
        if (std::abs(static_cast<int>((want >> shift) & 0xff) - static_cast<int>((got >> shift) & 0xff)) > 6) return false;
    }
    return true;
}

}  // namespace testsupport
