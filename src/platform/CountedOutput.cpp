#include "platform/CountedOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t s_Forget = 0; // set by a signal handler: the row begins anew

int ScreenWidth(int fd) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
        return ws.ws_col;
    }
    return 80;
}

// Writes what a stream hands on to its descriptor and counts what reached the screen. A
// short count tells the stream that the write failed (errno says why), as for the standard
// streams themselves.
ssize_t WriteCounted(void* cookie, const char* data, size_t size) {
    const int fd = *static_cast<const int*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        WrittenRow().Feed({data + done, static_cast<size_t>(n)}, ScreenWidth(fd));
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// A stream over fd with the given buffering that counts what it writes; nullptr when none
// could be made. The descriptor's number lives as long as the stream, to the end of the run.
FILE* CountingStream(int fd, int buffering) {
    static const cookie_io_functions_t kFunctions{nullptr, WriteCounted, nullptr, nullptr};
    static int s_Fds[3] = {0, 1, 2};
    FILE* stream = fopencookie(&s_Fds[fd], "w", kFunctions);
    if (stream != nullptr) {
        setvbuf(stream, nullptr, buffering, BUFSIZ);
    }
    return stream;
}

bool SameTerminal(int a, int b) {
    struct stat sa {
    }, sb{};
    return isatty(a) && isatty(b) && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 &&
           sa.st_rdev == sb.st_rdev;
}

} // namespace

ScreenRow& WrittenRow() {
    static ScreenRow* s_Row = new ScreenRow;
    if (s_Forget) {
        s_Forget = 0;
        s_Row->Reset();
    }
    return *s_Row;
}

void ForgetWrittenRow() {
    s_Forget = 1;
}

void CountOutputStreams() {
    static bool s_Counting = false;
    if (s_Counting || !isatty(STDOUT_FILENO)) {
        return;
    }
    s_Counting = true;
    // The standard streams are variables the C library lets a program set; every printf and
    // fputs to them goes through the counting streams from here on, in the order written.
    std::fflush(stdout);
    if (FILE* out = CountingStream(STDOUT_FILENO, _IOLBF)) {
        stdout = out;
    }
    if (SameTerminal(STDOUT_FILENO, STDERR_FILENO)) {
        std::fflush(stderr);
        if (FILE* err = CountingStream(STDERR_FILENO, _IONBF)) {
            stderr = err;
        }
    }
}
