/*
 * Reads and writes whole files through POSIX calls and turns each failure into a result naming the
 * step and the errno. Atomic writes build on writeWholeFile() and renameReplacing(): the data is
 * synced under a staging name before the rename makes it visible, and that order is what protects
 * the old contents. copyAside() and keepAside() use these pieces to preserve a file under a
 * numbered name. Only the refusing readers throw by design; the others report through their return
 * values.
 */
#include "engine/files/FileIO.hpp"

#include "engine/core/Error.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nk::files {

namespace {

WriteResult failure(WriteResult::Step step, int err) {
    WriteResult r;
    r.failed = step;
    r.error = IoError::fromErrno(err);
    return r;
}

// The directory entry of a rename reaches the disk only when the directory is synced.
void syncDirectoryOf(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    // A bare file name has no parent path, so its directory is the current one.
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The sync is best effort: neither this failure nor one of fsync is reported to the caller.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

IoError IoError::fromErrno(int err) {
    IoError e;
    // Zero means no error was given, so the code stays -1 and the reason "Unk".
    if (err != 0) {
        e.code = err;
        e.reason = std::strerror(err);
    }
    return e;
}

ReadResult readWholeFile(const std::filesystem::path& path) {
    ReadResult r;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // The status starts as Missing, so only errors other than ENOENT need to change it.
        if (errno != ENOENT) r.status = ReadResult::Status::ReadFailed;
        r.error = IoError::fromErrno(errno);
        return r;
    }
    struct stat st {};
    // Opening a directory read-only succeeds, so it has to be recognised here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        r.status = ReadResult::Status::ReadFailed;
        r.error = IoError::fromErrno(EISDIR);
        ::close(fd);
        return r;
    }
    r.status = ReadResult::Status::Read;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            r.text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // An interrupted read (EINTR) goes round the loop again. Any other error discards the
            // part read so far, so text never holds a truncated file.
            r.status = ReadResult::Status::ReadFailed;
            r.error = IoError::fromErrno(errno);
            r.text.clear();
            break;
        }
    }
    // A failed close is reported separately and leaves the status as it was, since the text has
    // already been read.
    if (::close(fd) != 0) {
        r.closeFailed = true;
        r.closeError = IoError::fromErrno(errno);
    }
    return r;
}

// Checks by opening and examining the file without reading its contents, so an I/O error in the
// data shows up only in readWholeFile().
std::optional<IoError> unreadable(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return IoError::fromErrno(errno);
    }
    struct stat st {};
    std::optional<IoError> why;
    if (::fstat(fd, &st) != 0) {
        why = IoError::fromErrno(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = IoError::fromErrno(EISDIR);
    }
    ::close(fd);
    return why;
}

void refuseUnreadable(const std::filesystem::path& path, const IoError& error) {
    throw FileRefusal(errorText("files", "read",
                                "cannot read '" + path.string() + "': " + error.reason +
                                    "; the file is left as it is and nothing is written over it"),
                      path);
}

ReadResult readOrRefuse(const std::filesystem::path& path) {
    ReadResult r = readWholeFile(path);
    // A missing file passes through, so the caller still has to check the status before using the
    // text.
    if (r.status == ReadResult::Status::ReadFailed) refuseUnreadable(path, r.error);
    return r;
}

WriteResult writeWholeFile(const std::filesystem::path& path, std::string_view text, Access access) {
    bool ownerOnly = access == Access::OwnerOnly;
    // The mode given here applies only when the file is created, and the process's umask may
    // narrow it further.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) return failure(WriteResult::Step::Open, errno);
    // A file that was there keeps its mode through open: narrow it before a byte is written.
    if (ownerOnly && ::fchmod(fd, 0600) != 0) {
        // errno is saved first because close may overwrite it. The write and sync failures below
        // do the same.
        int err = errno;
        ::close(fd);
        return failure(WriteResult::Step::Open, err);
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than asked: if 4096 of 10000 are accepted, the next round
        // offers the remaining 5904 from offset 4096.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return failure(WriteResult::Step::Write, err);
        }
        done += static_cast<std::size_t>(n);
    }
    // Without this sync the bytes could still be only in the system's cache when success is
    // returned, and a rename could reach the disk before the data it names.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return failure(WriteResult::Step::Sync, err);
    }
    if (::close(fd) != 0) return failure(WriteResult::Step::Close, errno);
    return {};
}

WriteResult renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return failure(WriteResult::Step::Rename, errno);
    // The result is a success once the rename is done, whatever the directory sync achieves.
    syncDirectoryOf(to);
    return {};
}

WriteResult writeAtomically(const std::filesystem::path& path, std::string_view text,
                            std::string_view stagingSuffix, Access access) {
    std::filesystem::path staging = path;
    // Appending to the full path keeps the staging file in the target's directory, and rename
    // cannot cross file systems.
    staging += std::string(stagingSuffix);
    WriteResult r = writeWholeFile(staging, text, access);
    if (!r.ok()) {
        // The target has not been touched at this point, so dropping the partial staging file
        // leaves the old contents in place.
        removeFile(staging);
        return r;
    }
    return renameReplacing(staging, path);
}

bool removeFile(const std::filesystem::path& path, IoError* error) {
    if (::unlink(path.c_str()) == 0) return true;
    if (error) *error = IoError::fromErrno(errno);
    return false;
}

bool fileExists(const std::filesystem::path& path) {
    struct stat st {};
    // Directories count as existing too, and a stat that fails for any reason counts as absent.
    return ::stat(path.c_str(), &st) == 0;
}

namespace {
// The first name `path` + `suffix` + "-N" that no file has.
std::filesystem::path freeAsideName(const std::filesystem::path& path, std::string_view suffix, int& n) {
    // The search starts at the caller's n and leaves n at the number found. With "a.txt", suffix
    // "-bad" and "a.txt-bad-1" taken, it returns "a.txt-bad-2"; when the numbers through 9999 are
    // used up, the path is empty.
    for (; n < 10000; ++n) {
        std::filesystem::path aside = path;
        aside += std::string(suffix) + "-" + std::to_string(n);
        if (!fileExists(aside)) return aside;
    }
    return {};
}
}  // namespace

std::filesystem::path copyAside(const std::filesystem::path& path, std::string_view suffix) {
    ReadResult original = readWholeFile(path);
    if (!original.ok()) return {};
    int n = 1;
    std::filesystem::path aside = freeAsideName(path, suffix, n);
    // The copy is staged under a further "-copy", so a half-written copy never appears under the
    // numbered name.
    if (aside.empty() || !writeAtomically(aside, original.text, "-copy").ok()) return {};
    return aside;
}

std::filesystem::path keepAside(const std::filesystem::path& path, std::string_view suffix) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = path;
        aside += std::string(suffix) + "-" + std::to_string(n);
        // A cheap first check; link below still settles the matter if the name is taken in
        // between.
        if (fileExists(aside)) continue;
        // link + unlink never replaces an existing file, unlike rename.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            // The old and new names share a directory, so one sync covers both changes.
            syncDirectoryOf(path);
            return aside;
        }
        // Another process took this name after the check, so the next number is tried.
        if (errno == EEXIST) continue;
        // Some file systems have no hard links, so other link errors fall back to a rename, which
        // does its own directory sync.
        if (renameReplacing(path, aside).ok()) return aside;
        return {};
    }
    return {};
}

}  // namespace nk::files
