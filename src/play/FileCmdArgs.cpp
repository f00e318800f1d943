// Arguments and file helpers of FDUMP and FLOAD.
#include "play/FileCmdArgs.h"

#include "common/ByteOrder.h"
#include "platform/PathCase.h"
#include "play/ArgParsers.h"
#include "play/FileCommands.h"
#include "play/MemCommands.h"
#include "play/Output.h"
#include "play/WindowHelpers.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

// Same as strrchr, except that a null text gives nullptr.
const char* StrRChr(const char* text, char ch) {
    return text == nullptr ? nullptr : std::strrchr(text, ch);
}

namespace filecmd {

// Window names match only when windows is true, so "PIP" with windows false gives kNone.
FileArea ParseFileArea(const char* word, bool windows) {
    static const struct {
        const char* Name;
        FileArea Area;
        bool Window;
    } kAreas[] = {{"MEM", FileArea::kMem, false},  {"M", FileArea::kMem, false},
                  {"REG", FileArea::kReg, false},  {"R", FileArea::kReg, false},
                  {"SYS", FileArea::kSys, false},  {"S", FileArea::kSys, false},
                  {"MAIN", FileArea::kMain, true}, {"PIP", FileArea::kPip, true}};
    for (const auto& area : kAreas) {
        if (strcasecmp(word, area.Name) == 0 && (windows || !area.Window)) {
            return area.Area;
        }
    }
    return FileArea::kNone;
}

bool TakeStartWord(const char* word, FileArea area, uint32_t* start) {
    // A nonzero result from ParseStartOperand means the word is not a number. Only display memory
    // limits the start; other areas take any 32-bit start.
    if (ParseStartOperand(word, 0, 0, start) != 0 ||
        (area == FileArea::kMem && *start >= kMemAddressSpace)) {
        return PlayPrint(CAT_ERR, "ERROR: '%s' isn't a valid start address.\n", word);
    }
    return true;
}

bool InAreaSpace(FileArea area, uint32_t start, uint32_t length) {
    // The sum is taken in 64 bits so it cannot wrap. For registers, start FFFFFFFFh with length 1
    // ends at 2^32 and fits, while length 2 does not.
    const uint64_t end = uint64_t{start} + length;
    return area == FileArea::kReg ? end <= uint64_t{UINT32_MAX} + 1 : end <= kMemAddressSpace;
}

bool IsOptionWord(const char* word) {
    // word[0] is tested first so an empty word is never read past its end.
    return word[0] != '\0' && (word[1] == ':' || word[1] == '=');
}

const char* OptionValue(const char* word, const char* name) {
    const size_t length = std::strlen(name);
    // With name "N", "n:5" gives "5", while "NX=5" gives nullptr because the character after the
    // name must be ":" or "=".
    if (strncasecmp(word, name, length) != 0 || (word[length] != ':' && word[length] != '=')) {
        return nullptr;
    }
    return word + length + 1;
}

bool ParseOnOff(const char* text, bool* on) {
    if (strcasecmp(text, "ON") == 0) {
        *on = true;
        return true;
    }
    if (strcasecmp(text, "OFF") == 0) {
        *on = false;
        return true;
    }
    return false;
}

bool ParseFileFormat(const char* text, bool alsoAliases, int32_t* row) {
    uint32_t format = 0;
    // The format is read as a hex number. WindowFormatRow can still refuse an accepted value, and
    // then the whole parse fails.
    if (ParseNumber(text, 16, &format) != 0) {
        return false;
    }
    const bool accepted = format == 0 || format == 1 || format == 2 || format == 6 ||
                          (alsoAliases && (format == 4 || format == 5));
    return accepted && WindowFormatRow(format, row);
}

bool HasExtension(const std::string& name, const char* ext) {
    // The extension is taken from the last ".", so "a.b.RAW" matches ".raw", and a name with no
    // dot never matches.
    const char* dot = StrRChr(name.c_str(), '.');
    return dot != nullptr && strcasecmp(dot, ext) == 0;
}

namespace {

// A folder opens as a stream here, but it has no bytes to read and no length.
bool IsFolder(FILE* file) {
    struct stat info {};
    return ::fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

FILE* OpenExistingFile(const std::string& name, const char* mode) {
    FILE* file = std::fopen(name.c_str(), mode);
    // A name that opens but is a folder is closed and treated like a name that failed to open.
    if (file != nullptr && !IsFolder(file)) {
        return file;
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    const std::string found = FindRegularFileIgnoringCase(name);
    // A case variant equal to the name itself is not opened again, since that name already failed
    // or was a folder.
    return found.empty() || found == name ? nullptr : std::fopen(found.c_str(), mode);
}

bool AppendUnit(FILE* file, uint32_t value, uint32_t unit) {
    uint8_t bytes[4];
    // StoreLe writes the unit's bytes least significant first.
    StoreLe(bytes, unit, value);
    return std::fwrite(bytes, 1, unit, file) == unit;
}

bool ReadUnit(FILE* file, uint32_t unit, uint32_t* value) {
    uint8_t bytes[4] = {};
    // Only a read of zero bytes fails. The buffer starts zeroed, so a 4-byte unit with just 34h
    // 12h left reads as 1234h.
    if (std::fread(bytes, 1, unit, file) == 0) {
        return false;
    }
    *value = LoadLe(bytes, unit);
    return true;
}

uint64_t FileLength(FILE* file) {
    // The position is restored after seeking to the end; a failing ftell gives a length of 0.
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

bool ReportFileError(uint32_t code, const char* word) {
    if (code == FILE_ERROR_NONE) {
        return true;
    }
    if (code == FILE_ERROR_REPORTED) {
        return false;
    }
    if (code == FILE_ERROR_ENTRY) {
        return PlayPrint(CAT_ERR, "ERROR: %s '%s'\n", FileErrorText(code), word);
    }
    return PlayPrint(CAT_ERR, "ERROR: %s\n", FileErrorText(code));
}

} // namespace filecmd
