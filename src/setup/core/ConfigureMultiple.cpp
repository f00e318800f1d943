// Configure Multiple's browser, selection and configuring.
#include "setup/core/ConfigureMultiple.h"

#include "setup/core/ConfigurableFile.h"
#include "setup/core/FileTypes.h"
#include "setup/core/GuardedCommand.h"
#include "setup/core/TextFormat.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Names are ordered without regard to case, and an exact comparison breaks ties, so "A.bin" and
// "a.bin" stay distinct and "A.bin" comes first because 'A' sorts before 'a'.
bool LessNoCase(const std::string& a, const std::string& b) {
    const int order = strcasecmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

void InsertSorted(std::vector<std::string>& list, const std::string& item) {
    // lower_bound needs the list already sorted by LessNoCase, and every insertion into either
    // list goes through here to keep it so.
    list.insert(std::lower_bound(list.begin(), list.end(), item, LessNoCase), item);
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The path made absolute (against the current folder) and cleaned of "." and ".." steps and
// repeated slashes, without resolving links: a file that does not exist keeps its name.
std::string FullPath(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When absolute() fails, the path is only cleaned lexically and may stay relative.
    return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string FolderEntryName(const std::string& entry) {
    // The browser shows folders in brackets, so "[src]" gives "src"; a plain file name, and also
    // "[]", give an empty string.
    if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']') {
        return entry.substr(1, entry.size() - 2);
    }
    return {};
}

ConfigureMultiple::ConfigureMultiple(std::string folder, const std::vector<std::string>& initial)
    : m_Folder(std::move(folder)) {
    // The browser is filled before the initial paths are added, and those paths may lie outside
    // m_Folder.
    Refill();
    for (const std::string& path : initial) {
        AddPath(path);
    }
}

void ConfigureMultiple::SetShowAllFiles(bool showAll) {
    m_ShowAll = showAll;
    Refill();
}

std::string ConfigureMultiple::PathOf(const std::string& entry) const {
    // The check avoids a double slash after "/"; with an empty folder the entry is left relative
    // to the current folder.
    if (m_Folder.empty() || m_Folder.back() == '/') {
        return m_Folder + entry;
    }
    return m_Folder + "/" + entry;
}

void ConfigureMultiple::Refill() {
    m_Browser.clear();
    DIR* folder = ::opendir(m_Folder.c_str());
    if (folder == nullptr) {
        return;
    }
    // ".." is kept so the user can climb a level, and "." is skipped; folders are listed whatever
    // m_ShowAll says.
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == ".") {
            continue;
        }
        const std::string path = PathOf(name);
        // stat follows links, so a link to a folder is listed as a folder.
        if (IsFolder(path)) {
            InsertSorted(m_Browser, "[" + name + "]");
        } else if (m_ShowAll || IsSetupFile(path)) {
            InsertSorted(m_Browser, name);
        }
    }
    ::closedir(folder);
}

// A file is selected on any click, while a folder opens only on a double click. The result is true
// when the selection or the folder changed, so a file that is already selected gives false.
bool ConfigureMultiple::AddEntry(const std::string& entry, bool doubleClick) {
    const std::string path = PathOf(entry);
    if (IsRegularFile(path)) {
        const std::size_t before = m_Selected.size();
        AddPath(path);
        return m_Selected.size() != before;
    }
    const std::string name = FolderEntryName(entry);
    if (!doubleClick || name.empty()) {
        return false;
    }
    char resolved[PATH_MAX];
    // realpath resolves ".." and links, so m_Folder stays absolute and "[..]" really moves one
    // level up.
    if (::realpath(PathOf(name).c_str(), resolved) == nullptr || !IsFolder(resolved)) {
        return false;
    }
    m_Folder = resolved;
    Refill();
    return true;
}

void ConfigureMultiple::AddAll() {
    for (auto entry = m_Browser.rbegin(); entry != m_Browser.rend(); ++entry) {
        // Folder entries are skipped, so only the files shown are added.
        if (IsRegularFile(PathOf(*entry))) {
            AddPath(PathOf(*entry));
        }
    }
}

void ConfigureMultiple::AddPath(const std::string& path) {
    const std::string full = FullPath(path);
    // Duplicates are compared after FullPath, so "./x" and "x" count as the same file.
    if (std::find(m_Selected.begin(), m_Selected.end(), full) == m_Selected.end()) {
        InsertSorted(m_Selected, full);
    }
}

void ConfigureMultiple::Remove(const std::string& path) {
    // The path is cleaned the same way AddPath cleaned it, so it can match the stored entry.
    const auto found = std::find(m_Selected.begin(), m_Selected.end(), FullPath(path));
    if (found != m_Selected.end()) {
        m_Selected.erase(found);
    }
}

void ConfigureMultiple::RemoveAll() {
    m_Selected.clear();
}

bool ConfigureMultiple::Configure(bool preservePhysicalAddresses, std::string& summary) {
    if (m_Selected.empty()) {
        summary = kTextNoFilesSelected;
        return false;
    }
    summary = "Summary of configured files:\n\n";
    // Each file is saved in place, since the destination passed is nullptr.
    for (const std::string& path : m_Selected) {
        // A file whose save throws (memory running out) shows its box and counts as an error;
        // the next files are still configured.
        bool saved = false;
        RunGuarded([&] {
            saved = SaveConfigurableFile(path.c_str(), nullptr, preservePhysicalAddresses);
        });
        // Each file gets one line with its status and its path, separated by a tab.
        summary += FormatText("%s\t%s\n", saved ? "OK" : "Error", path.c_str());
    }
    // The result is true whenever any file was tried, even if every save failed.
    return true;
}
