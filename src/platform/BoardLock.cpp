// The per-board lock: a robust process-shared mutex in the mapped lock file for threads and
// processes, never split: a lock file removed or replaced is given up for the file at its name,
// and a lock that cannot be had (no mutex can be set up or mapped) is not taken.

#include "platform/BoardLock.h"

#include "common/BoardFileNames.h"
#include "platform/SimFolder.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// What the lock file holds: the mutex, valid once the mark is set.
struct BoardLock::Shared {
    std::uint32_t Mark;
    std::uint32_t Size;
    pthread_mutex_t Mutex;
};

namespace {

constexpr std::uint32_t kSharedMark = 0x4B434C42; // "BLCK"

void FileLock(int fd, int operation) {
    while (::flock(fd, operation) != 0 && errno == EINTR) {
    }
}

// Sets up the mutex of a mapped lock file when the file is new (or was cut short, which took its
// mutex with it); 0, or the system's error. The flock keeps a second process from setting up the
// mutex while the first does; it is not the board's lock. The file gets its disk space first: a
// mapped page with none behind it would end the process by a signal.
int SetUpShared(int fd, BoardLock::Shared* shared) {
    using Shared = BoardLock::Shared;
    FileLock(fd, LOCK_EX);
    int error = ::posix_fallocate(fd, 0, sizeof(Shared));
    if (error == 0 && (shared->Mark != kSharedMark || shared->Size != sizeof(Shared))) {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        error = pthread_mutex_init(&shared->Mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
        if (error == 0) {
            shared->Size = sizeof(Shared);
            __atomic_store_n(&shared->Mark, kSharedMark, __ATOMIC_RELEASE);
        }
    }
    FileLock(fd, LOCK_UN);
    return error;
}

// Maps the lock file's mutex, setting it up when the file is new; nullptr (errno set) when it
// cannot be: then there is no lock.
BoardLock::Shared* MapShared(int fd) {
    using Shared = BoardLock::Shared;
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        return nullptr;
    }
    if (const int error = SetUpShared(fd, static_cast<Shared*>(memory)); error != 0) {
        ::munmap(memory, sizeof(Shared));
        errno = error;
        return nullptr;
    }
    return static_cast<Shared*>(memory);
}

// Whether the open lock file is shorter than its mutex: cut short by another program.
bool CutShort(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 &&
           static_cast<std::uint64_t>(info.st_size) < sizeof(BoardLock::Shared);
}

// Takes the shared mutex; the lock of a holder that died is taken over (its transaction is
// lost, as with any released lock). The mutex must be marked consistent then, or it could never
// be taken again.
int LockShared(pthread_mutex_t& mutex, bool wait) {
    int result = wait ? pthread_mutex_lock(&mutex) : pthread_mutex_trylock(&mutex);
    if (result == EOWNERDEAD) {
        result = pthread_mutex_consistent(&mutex);
    }
    return result;
}

// Opens (creating when missing) a lock file: a regular file, writable, and none of the boards'
// other files (a state file taken for the lock would get the mutex in its display memory, where
// any write of the board undoes the lock).
int OpenLockFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
                    IsBoardFileIn(info, folder, kBoardStateFiles | kDriverNodeLockFiles))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// A lock the holder no longer uses is tried this many times in a row at most.
constexpr int kLockTries = 16;

// The calling thread's hold of a board lock (0: none), and the last number given to a hold.
thread_local std::uint64_t s_ThreadHold = 0;
std::atomic<std::uint64_t> s_Holds{0};

} // namespace

BoardLock::BoardLock(unsigned board) : m_Board(board), m_Path(SimFolder() + "/" + LockName(board)) {
    const int fd = OpenLockFile(m_Path);
    if (fd >= 0) {
        m_Shared = MapShared(fd);
        m_Names.push_back(std::make_unique<NamedFile>(m_Path, fd));
        m_Named = m_Names.back().get();
        m_Fd = fd;
    }
}

BoardLock::~BoardLock() {
    if (Shared* shared = m_Shared.load(); shared != nullptr) {
        ::munmap(shared, sizeof(Shared));
    }
    if (const int fd = m_Fd.load(); fd >= 0) {
        ::close(fd); // also drops a file lock still held
    }
}

std::string BoardLock::LockName(unsigned board) {
    return BoardLockFileName(board);
}

bool BoardLock::Take(Taken* taken) {
    // The mapping first: a file's name and descriptor are published before its mutex, so the
    // name looked at is never older than the mutex.
    Shared* shared = m_Shared.load();
    NamedFile* named = m_Named.load();
    // One look at the open file before its mutex is touched: a mutex past the file's end would
    // end the process by a signal. When the file is whole and the mutex free at once, that look
    // stands for the one after taking it. A file cut short while this thread waits or holds the
    // lock is not caught.
    const bool whole = shared != nullptr && named != nullptr && named->StillAtName(sizeof(Shared));
    if (!whole) {
        // No mutex yet, or a file that may have been cut short or replaced: looked at again, and
        // set up where needed, by one thread of the process at a time.
        std::lock_guard setUp(m_Mutex);
        shared = SetUpLocked();
        if (shared == nullptr) {
            return false;
        }
    }
    const bool atOnce = whole && LockShared(shared->Mutex, false) == 0;
    if (!atOnce) {
        if (const int result = LockShared(shared->Mutex, true); result != 0) {
            errno = result;
            return false;
        }
    }
    *taken = {shared, atOnce};
    return true;
}

BoardLock::Shared* BoardLock::SetUpLocked() {
    Shared* shared = m_Shared.load();
    const int fd = m_Fd.load();
    if (shared != nullptr) {
        if (const int error = CutShort(fd) ? SetUpShared(fd, shared) : 0; error != 0) {
            errno = error;
            return nullptr;
        }
        return shared;
    }
    if (fd >= 0 && StillNamed()) {
        // The file at the name has no mutex yet (there was no room for it): tried again.
        shared = MapShared(fd);
        m_Shared = shared;
        return shared;
    }
    // No file, or one without a mutex that is no longer at its name: nobody holds its lock.
    bool ready = false;
    const int old = Reopen(&ready);
    const int error = errno;
    if (old >= 0) {
        ::close(old);
    }
    errno = error;
    return ready ? m_Shared.load() : nullptr;
}

void BoardLock::Release(const Taken& taken) {
    pthread_mutex_unlock(&taken.SharedLock->Mutex);
}

bool BoardLock::IsCurrent(const Taken& taken) const {
    return m_Shared.load() == taken.SharedLock;
}

bool BoardLock::StillNamed() const {
    NamedFile* named = m_Named.load();
    return named != nullptr && named->StillAtName(0);
}

int BoardLock::Reopen(bool* ready) {
    const int old = m_Fd.load();
    const int fd = OpenLockFile(m_Path);
    // The mapping is published last: a thread that takes the new mutex finds the file's name
    // and descriptor already set.
    Shared* shared = fd >= 0 ? MapShared(fd) : nullptr;
    const int error = errno;
    // The name of the file replaced is kept: a thread may still look at it before it waits.
    if (fd >= 0) {
        m_Names.push_back(std::make_unique<NamedFile>(m_Path, fd));
    }
    m_Named = fd >= 0 ? m_Names.back().get() : nullptr;
    m_Fd = fd;
    m_Shared = shared;
    *ready = shared != nullptr;
    errno = error;
    return old;
}

bool BoardLock::Lock() {
    const std::thread::id self = std::this_thread::get_id();
    if (m_Owner.load(std::memory_order_relaxed) == self) {
        ++m_Depth; // nested on the thread that holds it
        return true;
    }
    for (int tries = 0; tries < kLockTries; ++tries) {
        Taken taken;
        if (!Take(&taken)) {
            return false;
        }
        if (!IsCurrent(taken)) {
            Release(taken); // the file was replaced while this thread waited: take the new one
            continue;
        }
        if (taken.Checked || StillNamed()) {
            m_Held = taken;
            m_Owner.store(self, std::memory_order_relaxed);
            m_Depth = 1;
            s_ThreadHold = s_Holds.fetch_add(1, std::memory_order_relaxed) + 1;
            return true;
        }
        // Removed or replaced: a new program would use the file now at the name, so this one
        // does too. The old descriptor is closed once its lock is released.
        bool ready = false;
        int old = -1;
        int error = 0;
        {
            std::lock_guard setUp(m_Mutex);
            old = Reopen(&ready);
            error = errno;
        }
        Release(taken);
        if (old >= 0) {
            ::close(old);
        }
        if (!ready) {
            errno = error;
            return false;
        }
    }
    errno = EAGAIN;
    return false;
}

void BoardLock::Unlock() {
    if (m_Owner.load(std::memory_order_relaxed) != std::this_thread::get_id() || m_Depth == 0) {
        return; // not held by this thread: nothing to release
    }
    if (--m_Depth != 0) {
        return;
    }
    m_Owner.store(std::thread::id(), std::memory_order_relaxed);
    s_ThreadHold = 0;
    Release(m_Held);
}

std::uint64_t BoardLock::ThreadHold() {
    return s_ThreadHold;
}

bool BoardLock::IsFreeAt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool free = false;
    if (Shared* shared = MapShared(fd); shared != nullptr) {
        free = LockShared(shared->Mutex, false) == 0;
        if (free) {
            pthread_mutex_unlock(&shared->Mutex);
        }
        ::munmap(shared, sizeof(Shared));
    }
    ::close(fd);
    return free;
}
