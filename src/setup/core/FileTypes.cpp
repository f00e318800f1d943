// The configurable file kinds and their filters.
#include "setup/core/FileTypes.h"

#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The catch-all filter: it is the open table's last row and ends every save-as choice.
const FileFilter kAllFiles = {"All Files (*.*)", {"*.*"}};

// The name part of a path.
std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension without the dot; empty when the name has none.
std::string ExtensionOf(const std::string& path) {
    // Only the last path component is searched, so a dot in a folder name never counts, and a
    // leading dot is not an extension: "x.tar.S19" gives "S19", while ".profile" and "a." give "".
    const std::string name = NameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

} // namespace

const std::vector<FileFilter>& OpenFilters() {
    // Built once, on first use. The row order is relied on: row 0 is the combined filter that
    // IsSetupFile tests, rows 1 to 7 are the single kinds that SaveAsFilters scans (row 1 must
    // stay EXE), and the last row is the catch-all.
    static const std::vector<FileFilter> s_Filters = {
        {"All Configurable Files (.exe;.s9;.s19;.idp;.elf;.lvb;.prc;.out)",
         {"*.exe", "*.s9", "*.s19", "*.idp", "*.elf", "*.lvb", "*.prc", "*.out"}},
        {"EXE Files", {"*.EXE"}},
        {"ELF Files", {"*.ELF"}},
        {"S9 Files", {"*.S9", "*.S19"}},
        {"IDP Files", {"*.IDP"}},
        {"QBRD-SH3 Files", {"*.LVB"}},
        {"PRC Files", {"*.PRC"}},
        {"V850E Files", {"*.OUT"}},
        kAllFiles,
    };
    return s_Filters;
}

bool EndsWithNoCase(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           strcasecmp(text.c_str() + text.size() - ending.size(), ending.c_str()) == 0;
}

bool IsElfExecutable(const std::string& path) {
    // Only names without an extension are examined, so "tool" can count as an executable but
    // "tool.bin" never does.
    if (!ExtensionOf(path).empty()) {
        return false;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // Opened without waiting, and checked again: the name may stand for a pipe by now.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    unsigned char magic[4] = {};
    // fstat checks the opened file itself, so a name that became another kind of file after stat
    // is still refused; fewer than four bytes read means not ELF.
    const bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                      ::read(fd, magic, sizeof magic) == sizeof magic;
    ::close(fd);
    return read && std::memcmp(magic,
                               "\x7F"
                               "ELF",
                               4) == 0;
}

bool MatchesPattern(const std::string& path, const std::string& pattern) {
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    // The leading '*' is dropped and the rest is compared with the end of the name, case ignored:
    // "*.s19" matches "BOOT.S19".
    const std::string ending = pattern.substr(1); // ".exe"
    if (EndsWithNoCase(NameOf(path), ending)) {
        return true;
    }
    // An extensionless ELF file counts as EXE, so "*.exe" matches it as well.
    return strcasecmp(ending.c_str(), ".exe") == 0 && IsElfExecutable(path);
}

bool IsSetupFile(const std::string& path) {
    for (const std::string& pattern : OpenFilters()[0].Patterns) {
        if (MatchesPattern(path, pattern)) {
            return true;
        }
    }
    return false;
}

SaveAsChoice SaveAsFilters(const std::string& openPath) {
    SaveAsChoice choice;
    const std::string extension = ExtensionOf(openPath);
    const std::vector<FileFilter>& filters = OpenFilters();
    // Rows 1 .. 7 of the table are the single kinds.
    for (std::size_t row = 1; row + 1 < filters.size(); ++row) {
        bool matches = false;
        for (const std::string& pattern : filters[row].Patterns) {
            // With no extension only the EXE row can match, and only for an ELF file; otherwise
            // the pattern after "*." is compared with the extension, so "x.s19" picks "S9 Files"
            // through "*.S19".
            if (extension.empty() ? (row == 1 && IsElfExecutable(openPath))
                                  : strcasecmp(pattern.c_str() + 2, extension.c_str()) == 0) {
                matches = true;
            }
        }
        if (matches) {
            choice.Filters.push_back(filters[row]);
            break;
        }
    }
    // An unknown extension such as "txt" gets only the catch-all, yet DefaultExtension still
    // becomes "txt".
    choice.Filters.push_back(kAllFiles);
    choice.DefaultExtension = extension;
    return choice;
}
