// Files opened for writing by name, never one of the simulated boards' own files.

#include "platform/BoardFiles.h"

#include "common/BoardFileNames.h"
#include "platform/SimFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* OpenForWriting(const std::string& path, const char* mode) {
    const bool append = mode[0] == 'a';
    // A '+' in the mode opens the file read-write, otherwise write-only.
    const int access = std::strchr(mode, '+') != nullptr ? O_RDWR : O_WRONLY;
    const int fd =
        ::open(path.c_str(), access | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0), 0666);
    if (fd < 0) {
        return nullptr;
    }
    struct stat file {};
    int error = 0;
    if (::fstat(fd, &file) != 0) {
        error = errno;
    } else if (IsBoardFileIn(file, SimFolder(), kAllBoardFiles)) {
        error = EPERM;
    } else if (!append && S_ISREG(file.st_mode) && ::ftruncate(fd, 0) != 0) {
        error = errno;
    }
    std::FILE* stream = error == 0 ? ::fdopen(fd, mode) : nullptr;
    if (stream == nullptr) {
        // The first error is kept across close, which may change errno; when fdopen itself fails,
        // its errno is used.
        error = error != 0 ? error : errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}
