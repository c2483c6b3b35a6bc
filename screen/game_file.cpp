#include "screen/game_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace kavrin {

FilePtr open_game_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    const auto refuse = [fd](int error) {
        ::close(fd);
        errno = error;
        return nullptr;
    };
    if (::fstat(fd, &st) != 0) return refuse(errno);
    if (!S_ISREG(st.st_mode)) return refuse(ENOENT);
    // A regular file never blocks; reads go back to the usual mode all the same.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) return refuse(errno);
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) return refuse(errno);
    return FilePtr(f);
}

}  // namespace kavrin
