/*
 * Finds the player's folders from the environment, then opens, creates, reads, writes, renames and
 * locks files through plain system calls. Most failures travel in errno beside an empty handle, an
 * empty optional or false, and why_not_opened turns the code from open_regular into words for the
 * player. A new file takes one path: create_exclusive makes a temporary one, write_all fills it,
 * and rename_new gives it its name only if that name is free.
 */
#include "run/player_files.h"

#include "base/words.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kavrin {

namespace {

// Only absolute values count; a relative one is passed over as if unset. XDG_STATE_HOME=/s gives
// /s/kavrin; without it, HOME=/h gives /h/.local/state/kavrin.
std::optional<std::filesystem::path> xdg_folder(const Environment& environment, const char* variable,
                                                const char* under_home) {
    const char* value = environment(variable);
    if (value != nullptr && value[0] == '/') return std::filesystem::path(value) / "kavrin";
    const char* home = environment("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return std::filesystem::path(home) / under_home / "kavrin";
}

std::string_view what_it_is(mode_t mode, std::string_view language) {
    if (S_ISDIR(mode)) return word(language, "it is a folder, not a file");
    if (S_ISFIFO(mode)) return word(language, "it is a FIFO, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return word(language, "it is a device, not a file");
    if (S_ISSOCK(mode)) return word(language, "it is a socket, not a file");
    if (S_ISLNK(mode)) return word(language, "a symbolic link, not a file of the game's");
    return word(language, "not a regular file");
}

}  // namespace

std::optional<std::filesystem::path> state_folder(const Environment& environment) {
    return xdg_folder(environment, "XDG_STATE_HOME", ".local/state");
}

std::optional<std::filesystem::path> data_folder(const Environment& environment) {
    return xdg_folder(environment, "XDG_DATA_HOME", ".local/share");
}

// Works from the root down: for /a/b it tries /, /a and /a/b. Folders it makes are open to their
// owner alone; existing ones keep their mode.
bool make_folders(const std::filesystem::path& folder, std::string& error, std::string_view language) {
    std::filesystem::path made;
    struct stat st {};
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0700) == 0) continue;
        // Saved before stat below can overwrite it.
        const int why = errno;  // EEXIST; some systems say otherwise of "/"
        if (stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        error = made.string() + ": " + error_words(language, why);
        return false;
    }
    // An empty path has no parts, so the loop never runs and this check alone refuses it.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = folder.string() + ": " + error_words(language, ENOTDIR);
        return false;
    }
    return true;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.fd_;
        // Leaves one owner, or both destructors would close the same descriptor.
        other.fd_ = -1;
    }
    return *this;
}

// O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. The kind is checked on the
// open descriptor, not the path, so the file checked is the one handed out; blocking mode is then
// restored.
FileHandle open_regular(const std::filesystem::path& path, int flags, Links links, struct stat* status) {
    const int no_follow = links == Links::refuse ? O_NOFOLLOW : 0;
    FileHandle file(open(path.c_str(), flags | no_follow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return file;
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) return FileHandle();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FileHandle();
    }
    const int file_flags = fcntl(file.fd(), F_GETFL);
    if (file_flags == -1 || fcntl(file.fd(), F_SETFL, file_flags & ~O_NONBLOCK) == -1) return FileHandle();
    if (status != nullptr) *status = st;
    return file;
}

std::string why_not_opened(const std::filesystem::path& path, int error, std::string_view language) {
    struct stat st {};
    // These codes say too little alone, so the path is looked at again: lstat sees a refused link
    // itself, while stat below follows a link to the folder or device behind it.
    if ((error == EINVAL || error == EISDIR || error == ELOOP) && lstat(path.c_str(), &st) == 0) {
        if (error == ELOOP && S_ISLNK(st.st_mode)) return std::string(what_it_is(st.st_mode, language));
        if (error != ELOOP && stat(path.c_str(), &st) == 0) return std::string(what_it_is(st.st_mode, language));
    }
    return error_words(language, error);
}

std::optional<std::string> read_all(int fd, std::size_t most) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) return bytes;
        // Checked before appending, so the result never exceeds `most`: with 4, four bytes pass
        // and a fifth gives EFBIG.
        if (bytes.size() + static_cast<std::size_t>(got) > most) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// One write may take only part of the bytes, so the rest is offered again. After a failure, some
// may already be in the file.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // No progress counts as an error; otherwise the loop could spin for ever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

FileHandle create_exclusive(const std::filesystem::path& path) {
    return FileHandle(
        open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
}

// The temporary file lies beside `path` because a rename cannot cross file systems. fsync comes
// before the rename, so the final name appears only once the contents are written out.
bool write_new_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".new-" + std::to_string(getpid());
    FileHandle file = create_exclusive(temporary);
    if (!file) return false;
    const bool written = write_all(file.fd(), bytes) && fsync(file.fd()) == 0;
    // Kept because closing and unlinking may change errno.
    int error = errno;
    file = FileHandle();
    if (written && rename_new(temporary, path)) return true;
    if (written) error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
}

bool rename_new(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;  // else a file system that cannot: as below
#endif
    struct stat st {};
    // lstat makes even a dangling link count as a taken name.
    if (lstat(to.c_str(), &st) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Asks about both kinds of lock, fcntl's and flock's, which need not see each other. The flock
// probe takes a shared lock and drops it, so `fd` must hold no flock the caller wants to keep.
bool locked_by_another(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    flock(fd, LOCK_UN);
    return false;
}

// Tries at once, then every 20 ms: a limit of 50 gives tries at about 0, 20, 40 and 60 ms, and 0
// gives a single try.
bool lock_within(int fd, int milliseconds) {
    constexpr int step_ms = 20;
    for (int waited = 0;; waited += step_ms) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (waited >= milliseconds) {
            errno = EWOULDBLOCK;
            return false;
        }
        const timespec step{0, step_ms * 1000 * 1000L};
        nanosleep(&step, nullptr);
    }
}

}  // namespace kavrin
