#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// The files the game keeps for the player: every game, in the state folder,
// and the best scores, in the data folder, where the XDG base directories
// put them. Such a file never loses what it holds and is never turned
// against the player: a new one is created exclusively without following a
// link at its name, anything that is not a regular file is not ours, no open
// can block, and what two games share is locked while it is written.

// Looks up an environment variable; nothing when it is not set.
using Variables = std::function<const char*(const char*)>;
const char* process_variable(const char* name);  // std::getenv

// $XDG_STATE_HOME/kavrin, else ~/.local/state/kavrin; $XDG_DATA_HOME/kavrin,
// else ~/.local/share/kavrin. A relative XDG_* is no folder (the standard
// says to ignore it). Nothing when HOME is not known either.
std::optional<std::filesystem::path> state_folder(const Variables& variables);
std::optional<std::filesystem::path> data_folder(const Variables& variables);

// Makes the folder and any of its parents that are missing; those it makes
// are the player's alone (0700). False, with `error`, when it cannot, or
// when the name is there but is no folder.
bool make_folders(const std::filesystem::path& folder, std::string& error);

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
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens a regular file for reading without waiting and without following a
// link at its name; anything else there is refused. errno says why.
FileHandle open_regular_for_reading(const std::filesystem::path& path);
// Reads the whole of an open file, up to `most` bytes; nothing on a read
// error or when it is larger (errno EFBIG).
std::optional<std::string> read_all(int fd, std::size_t most);

// Creates a new, empty file, exclusively, without following a link at its
// name (mode 0600). errno says why not (EEXIST when the name is taken).
FileHandle create_exclusive(const std::filesystem::path& path);

// Whether a running game holds the file locked (either kind of lock).
bool locked_by_another(int fd);

// Writes all of `bytes` at the end of the file, as one write, under an
// exclusive lock, after a line end of its own when the file's last line was
// torn (so that a cut-off line never swallows the next). Creates the file
// (0600) when it is missing. False, with `error`, when it cannot.
bool append_line_locked(const std::filesystem::path& path, std::string_view line, std::string& error);

}  // namespace kavrin
