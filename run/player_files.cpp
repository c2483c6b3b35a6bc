#include "run/player_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kavrin {

const char* process_variable(const char* name) { return std::getenv(name); }

namespace {

std::optional<std::filesystem::path> xdg_folder(const Variables& variables, const char* variable,
                                                const char* under_home) {
    const char* value = variables(variable);
    if (value != nullptr && value[0] == '/') return std::filesystem::path(value) / "kavrin";
    const char* home = variables("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return std::filesystem::path(home) / under_home / "kavrin";
}

}  // namespace

std::optional<std::filesystem::path> state_folder(const Variables& variables) {
    return xdg_folder(variables, "XDG_STATE_HOME", ".local/state");
}

std::optional<std::filesystem::path> data_folder(const Variables& variables) {
    return xdg_folder(variables, "XDG_DATA_HOME", ".local/share");
}

bool make_folders(const std::filesystem::path& folder, std::string& error) {
    std::filesystem::path made;
    struct stat st {};
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (mkdir(made.c_str(), 0700) == 0) continue;
        const int why = errno;  // EEXIST; some systems say otherwise of "/"
        if (stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        error = made.string() + ": " + std::strerror(why);
        return false;
    }
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = folder.string() + ": not a folder";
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
        other.fd_ = -1;
    }
    return *this;
}

FileHandle open_regular_for_reading(const std::filesystem::path& path) {
    FileHandle file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file) return file;
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) return FileHandle();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FileHandle();
    }
    return file;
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
        if (bytes.size() + static_cast<std::size_t>(got) > most) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

FileHandle create_exclusive(const std::filesystem::path& path) {
    return FileHandle(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
}

bool locked_by_another(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) return true;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
    flock(fd, LOCK_UN);
    return false;
}

bool append_line_locked(const std::filesystem::path& path, std::string_view line, std::string& error) {
    auto failed = [&](const char* what) {
        error = path.string() + ": " + (what ? what : std::strerror(errno));
        return false;
    };
    FileHandle file(open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file) return failed(errno == ELOOP ? "a symbolic link, not a file of ours" : nullptr);
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) return failed(nullptr);
    if (!S_ISREG(st.st_mode)) return failed("not a regular file");
    // Games that end at the same moment take turns here; the lock goes with
    // the file when it closes.
    while (flock(file.fd(), LOCK_EX) != 0)
        if (errno != EINTR) return failed(nullptr);
    if (fstat(file.fd(), &st) != 0) return failed(nullptr);
    std::string bytes;
    if (st.st_size > 0) {
        char last = '\n';
        if (pread(file.fd(), &last, 1, st.st_size - 1) == 1 && last != '\n') bytes += '\n';
    }
    bytes += line;
    const ssize_t written = write(file.fd(), bytes.data(), bytes.size());
    if (written < 0) return failed(nullptr);
    if (static_cast<std::size_t>(written) != bytes.size()) return failed("written only in part (is the disk full?)");
    return true;
}

}  // namespace kavrin
