#pragma once
// A small tmpfs mounted on a folder of its own, to make a disk full on purpose; unmounted again
// when the object goes (before the folder goes). Mounting needs the right to mount: where it is
// not given, Mounted() is false and the test that needs one is skipped.

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace q3vtest {

class SmallDisk {
public:
    // size as mount takes it ("1m", "8m").
    SmallDisk(const std::string& folder, const std::string& size) : m_Folder(folder) {
        const std::string options = "size=" + size;
        m_Mounted = !folder.empty() && ::mount("tmpfs", folder.c_str(), "tmpfs",
                                               MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        m_Error = m_Mounted ? 0 : errno;
    }
    ~SmallDisk() {
        if (m_Mounted) {
            ::umount2(m_Folder.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_Mounted; }
    const char* Why() const { return std::strerror(m_Error); }

    // Takes every block that is left (in the file "fill").
    void Fill() const {
        const int fd = ::open(FillPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const char block[512] = {};
        while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
        }
        while (fd >= 0 && ::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
    // Gives the blocks Fill took back.
    void Unfill() const { ::unlink(FillPath().c_str()); }

private:
    std::string FillPath() const { return m_Folder + "/fill"; }

    std::string m_Folder;
    bool m_Mounted = false;
    int m_Error = 0;
};

} // namespace q3vtest
