#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "base/environment.h"

namespace kavrin {

// The files the game keeps for the player: every game, in the state folder,
// and the best scores, in the data folder, where the XDG base directories
// put them. Such a file never loses what it holds and is never turned
// against the player: a new one is created exclusively without following a
// link at its name, a replaced one is written new and renamed, anything
// that is not a regular file is not ours, no open can block, and what two
// games share is locked, for a bounded time, while it is written.

// $XDG_STATE_HOME/kavrin, else ~/.local/state/kavrin; $XDG_DATA_HOME/kavrin,
// else ~/.local/share/kavrin. A relative XDG_* is no folder (the standard
// says to ignore it). Nothing when HOME is not known either.
std::optional<std::filesystem::path> state_folder(const Environment& environment);
std::optional<std::filesystem::path> data_folder(const Environment& environment);

// Makes the folder and any of its parents that are missing; those it makes
// are the player's alone (0700). False, with `error`, when it cannot, or
// when the name is there but is no folder.
bool make_folders(const std::filesystem::path& folder, std::string& error, std::string_view language);

// An open file that is closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// How a name that is a symbolic link is opened. A name the player gives (on
// the command line, in a variable) is the player's choice, and a link there
// is followed as every program follows it; a name the run finds in its own
// folders is one it made, and a link there is no file of ours.
enum class Links { follow, refuse };

// Opens an existing regular file without waiting (a FIFO with nobody at its
// other end would wait for ever) and hands it back blocking, as files are.
// Anything else at the name is refused: errno says why (EISDIR, EINVAL for
// what is no regular file, ELOOP for a refused link), and why_not_opened()
// says it in words. `status`, when given, takes what fstat said of the file.
FileHandle open_regular(const std::filesystem::path& path, int flags, Links links, struct stat* status = nullptr);
// Why an open_regular failed, for a message in `language`: "it is a FIFO,
// not a file", ...
std::string why_not_opened(const std::filesystem::path& path, int error, std::string_view language = "en");

// Reads the whole of an open file, up to `most` bytes; nothing on a read
// error or when it is larger (errno EFBIG).
std::optional<std::string> read_all(int fd, std::size_t most);
// Writes all of `bytes`; false with errno on failure.
bool write_all(int fd, std::string_view bytes);

// Creates a new, empty file, exclusively, without following a link at its
// name (mode 0600), open for reading and appending. errno says why not
// (EEXIST when the name is taken).
FileHandle create_exclusive(const std::filesystem::path& path);

// A new file at `path` that holds `bytes`, or none: written under a name of
// its own beside it, then renamed to `path` without replacing what is
// there. False, with errno, when it cannot (EEXIST when the name is taken).
bool write_new_file(const std::filesystem::path& path, std::string_view bytes);

// Renames without replacing a file that is already at the new name.
bool rename_new(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether a running game holds the file locked (either kind of lock).
bool locked_by_another(int fd);

// Takes the file's exclusive lock, trying for up to `milliseconds`, in
// short sleeps, so that a signal is never kept waiting; false when another
// holds it all that time (errno EWOULDBLOCK) or locking fails.
bool lock_within(int fd, int milliseconds);
// How long a game waits for a lock that another program holds.
inline constexpr int lock_wait_ms = 2000;

}  // namespace kavrin
