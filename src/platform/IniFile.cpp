/*
 * Parse walks the text once, line by line, and builds a list of sections; each section keeps its
 * first-wins Keys, its full Lines and a KeyIndex, and m_SectionIndex maps section names to their
 * positions. The indexes fold ASCII case in both their hash and their equality. Load reads the
 * bytes with ReadRegularFile and then hands them to Parse. Every name look-up, and every name
 * comparison an index makes, adds one to a per-thread probe count.
 */
#include "platform/IniFile.h"

#include <cerrno>
#include <cstdint>
#include <exception>

namespace {

// Drops only blanks and tabs, not CR. A line of nothing but blanks comes back empty, because last
// stops at first.
std::string_view Trim(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && (text[first] == ' ' || text[first] == '\t')) {
        ++first;
    }
    size_t last = text.size();
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
        --last;
    }
    return text.substr(first, last - first);
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Per thread, so look-ups on other threads never change the count that a test reads.
thread_local uint64_t t_NameProbes = 0;

} // namespace

std::optional<size_t> IniFile::Find(const NameIndex& index, std::string_view name) {
    ++t_NameProbes;
    const auto found = index.find(name);
    return found != index.end() ? std::optional<size_t>(found->second) : std::nullopt;
}

uint64_t IniFile::NameProbes() {
    return t_NameProbes;
}

// Folds case exactly as NameEqual does, so "Main" and "MAIN" hash alike and land in the same
// bucket; a hash that kept case would make case-blind look-ups miss.
size_t IniFile::NameHash::operator()(std::string_view name) const {
    uint64_t hash = 14695981039346656037ull; // FNV-1a over the lower-case bytes
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

bool IniFile::NameEqual::operator()(std::string_view a, std::string_view b) const {
    ++t_NameProbes;
    return IniNamesEqual(a, b);
}

// Only A..Z are folded; every other byte, UTF-8 included, must match exactly.
bool IniNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile file;
    Section* current = nullptr;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The mark is skipped only at offset 0; anywhere else it is text.
    size_t start =
        text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // On a last line without LF, end is size, so start becomes size + 1 and the loop stops.
        start = end + 1;
        // Removed before Trim, which does not strip CR; only one CR is dropped.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = Trim(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // The name runs up to the first "]", or to the line's end when there is none: "[ Main"
            // gives "Main", "[a]b" gives "a".
            std::string_view name = line.substr(1);
            const size_t close = name.find(']');
            if (close != std::string_view::npos) {
                name = name.substr(0, close);
            }
            name = Trim(name);
            if (const std::optional<size_t> known = Find(file.m_SectionIndex, name)) {
                // current is set again after every push_back, so growing m_Sections never leaves
                // it pointing into freed storage.
                current = &file.m_Sections[*known];
            } else {
                // The new section's position is the list size before the push, e.g. 0 for the
                // first one.
                file.m_SectionIndex.emplace(std::string(name), file.m_Sections.size());
                file.m_Sections.push_back(Section{std::string(name), {}, {}, {}});
                current = &file.m_Sections.back();
            }
            continue;
        }
        // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c"; "=x" gives an empty
        // key.
        const size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        // Needs two characters, so a lone quote stays as it is, and "" becomes an empty value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // A repeated key leaves Keys and KeyIndex untouched, yet it is still added to Lines.
        if (!Find(current->KeyIndex, key)) {
            current->KeyIndex.emplace(std::string(key), current->Keys.size());
            current->Keys.emplace_back(std::string(key), std::string(value));
        }
        current->Lines.emplace_back(std::string(key), std::string(value));
    }
    return file;
}

// room is 0 because Parse takes a view of exactly the file's bytes. On success, refusal receives
// the None reason that ReadRegularFile left.
std::optional<IniFile> IniFile::Load(const std::string& path, FileRefusal* refusal) {
    FileRefusal reason;
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(path, kLargestIniFile, 0, bytes, reason)) {
        try {
            IniFile file =
                Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (refusal != nullptr) {
                *refusal = reason;
            }
            return file;
        } catch (const std::exception&) { // only memory can fail here
            reason = FileRefusal{FileRefusal::Kind::Failed, ENOMEM, 0};
        }
    }
    if (refusal != nullptr) {
        *refusal = reason;
    }
    return std::nullopt;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    const std::optional<size_t> found = Find(m_SectionIndex, name);
    return found ? &m_Sections[*found] : nullptr;
}

// Returns a copy of the stored value, so it stays valid after the IniFile is gone.
std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    const std::optional<size_t> position = Find(found->KeyIndex, key);
    return position ? std::optional<std::string>(found->Keys[*position].second) : std::nullopt;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    names.reserve(m_Sections.size());
    for (const Section& section : m_Sections) {
        names.push_back(section.Name);
    }
    return names;
}

const std::vector<IniFile::KeyValue>& IniFile::Keys(std::string_view section) const {
    // A function-local static, so the returned reference to the empty list outlives the call.
    static const std::vector<KeyValue> s_None;
    const Section* found = FindSection(section);
    return found != nullptr ? found->Keys : s_None;
}

const std::vector<IniFile::KeyValue>& IniFile::Lines(std::string_view section) const {
    static const std::vector<KeyValue> s_None;
    const Section* found = FindSection(section);
    return found != nullptr ? found->Lines : s_None;
}

bool IniFile::HasSection(std::string_view section) const {
    return FindSection(section) != nullptr;
}
