// Where a run keeps its documents, caches and temporary files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/core/Runtime.hpp"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // An empty optional removes the variable, which differs from setting it to an empty text.
    void set(const char* name, const std::optional<std::string>& value) {
        // Saves the value found at the first change of a name. A test may set the same name again,
        // as the cache case does after SetUp, and the later call must not save the test's own
        // value as the old one.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copies the text, since the pointer from getenv may become invalid when the variable
            // is changed.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class RuntimeDirectories : public ::testing::Test {
protected:
    // Computed before SetUp redirects TMPDIR, so it lies in the real temporary folder. The process
    // id keeps test processes running at the same time apart.
    fs::path root = fs::temp_directory_path() / ("plumes-dirs-" + std::to_string(::getpid()));
    // Destroyed after TearDown, so the old values are back before the next test makes its fixture.
    Environment env;
    void SetUp() override {
        // Clears what an aborted run with the same process id may have left behind.
        fs::remove_all(root);
        fs::create_directories(root / "tmp");
        env.set("PLUMES_DOCUMENTS", std::nullopt);
        env.set("HOME", (root / "home").string());
        // Without the XDG variables the desktop defaults below HOME apply, and HOME points into
        // the test's own folder.
        env.set("XDG_DATA_HOME", std::nullopt);
        env.set("XDG_CACHE_HOME", std::nullopt);
        env.set("TMPDIR", (root / "tmp").string());
    }
    void TearDown() override { fs::remove_all(root); }
    static nk::RuntimeOptions quiet() {
        nk::RuntimeOptions o;
        o.echoConsole = false;
        return o;
    }
};

TEST_F(RuntimeDirectories, WithoutOwnDocumentsCachesAndTemporaryFilesFollowTheDesktop) {
    // The user id in the folder name keeps users who share one temporary folder apart.
    const std::string user = "plumes-of-dorvane-" + std::to_string(::getuid());
    struct Case {
        const char* what;
        std::optional<std::string> cacheHome;
        fs::path caches;
    };
    for (const Case& c : {Case{"XDG_CACHE_HOME unset", std::nullopt, root / "home/.cache/plumes-of-dorvane"},
                          Case{"XDG_CACHE_HOME set", (root / "xdg-cache").string(), root / "xdg-cache/plumes-of-dorvane"}}) {
        SCOPED_TRACE(c.what);
        env.set("XDG_CACHE_HOME", c.cacheHome);
        // Made inside the loop, after the variable is set, so that each case resolves its folders
        // anew.
        nk::Runtime runtime{quiet()};
        EXPECT_EQ(runtime.directory(nk::Directory::Documents), root / "home/.local/share/plumes-of-dorvane/Documents");
        EXPECT_EQ(runtime.directory(nk::Directory::Caches), c.caches);
        EXPECT_EQ(runtime.directory(nk::Directory::Temporary), root / "tmp" / user);
        EXPECT_TRUE(fs::is_directory(c.caches));
        // The mask drops special bits such as the sticky bit and leaves the nine access bits.
        // These must equal 0700: full access for the owner and none for others.
        EXPECT_EQ(fs::status(root / "tmp" / user).permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

TEST_F(RuntimeDirectories, OwnDocumentsKeepTheirCachesAndTemporaryFilesBesideThem) {
    // The option round runs first, while PLUMES_DOCUMENTS is still unset from SetUp. The variable
    // set in the second round stays until the fixture ends, so the reverse order would leave both
    // in force.
    for (bool byOption : {true, false}) {
        SCOPED_TRACE(byOption ? "--documents" : "PLUMES_DOCUMENTS");
        nk::RuntimeOptions o = quiet();
        if (byOption) {
            o.documentsDir = root / "profile";
        } else {
            env.set("PLUMES_DOCUMENTS", (root / "profile").string());
        }
        nk::Runtime runtime{o};
        EXPECT_EQ(runtime.directory(nk::Directory::Documents), root / "profile");
        // The suffix goes on the folder's name, so caches and temporary files lie next to the
        // documents and not inside them.
        EXPECT_EQ(runtime.directory(nk::Directory::Caches), root / "profile-caches");
        EXPECT_EQ(runtime.directory(nk::Directory::Temporary), root / "profile-tmp");
        // HOME is root/home, so a cache folder made in the desktop's place would show up here.
        EXPECT_FALSE(fs::exists(root / "home/.cache"));
    }
}

}  // namespace
