// Reading a configurable file whole, and replacing it safely with the stored block.
#include "setup/core/ConfigurableFile.h"
#include "setup/core/RegistersPage.h"

#include "setup/core/FileIo.h"
#include "setup/core/ReplaceFile.h"
#include "setup/core/SetupServices.h"
#include "setup/core/SetupState.h"
#include "setup/core/TextFormat.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The image can grow by at most this many bytes; StoreToImage receives the buffer with these zero
// bytes already after the file's end.
constexpr std::size_t kStoreRoom = 65536; // room after the image for a store that grows it

std::string ErrnoText(int error) {
    return std::strerror(error);
}

void ReportSaveFailure(const char* destination, const std::string& reason) {
    ShowMessage(MessageKind::Warning, FormatText("File \"%s\" could not be saved because:\n\n%s",
                                                 destination, reason.c_str()));
}

} // namespace

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes, std::size_t room,
                   std::string& error) {
    const FileIo& io = GetFileIo();
    FileRefusal refusal;
    // Reading goes through the Open and Read functions of GetFileIo's table, and files longer than
    // kLargestImage are refused.
    if (ReadRegularFile(path, kLargestImage, room, bytes, refusal, {io.Open, io.Read})) {
        return true;
    }
    // A Failed refusal already carries the system's error text and is used as it is; every other
    // kind is phrased as a sentence about the file.
    error = refusal.What == FileRefusal::Kind::Failed
                ? FileRefusalText(refusal)
                : "The specified file " + FileRefusalText(refusal) + ".";
    return false;
}

bool LoadConfigurableFile(const char* path) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    // Loading only reads the image, so no room is asked for after its end.
    if (ReadWholeFile(path, bytes, 0, reason)) {
        // LoadFromImage may point text at a more specific reason when it fails; otherwise the
        // default reason stays.
        const char* text = kTextLoadDefault;
        if (bytes.empty()) {
            text = kTextZeroLength;
        } else if (g_ChipDef.LoadFromImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                           &text)) {
            // Marks of the last file's rows, and its notice of an imported list, mean nothing here.
            g_RegistersPage.ClearMarks();
            g_ChipDef.SetRegListImported(false);
            return true;
        }
        // Reached only when the file was empty or LoadFromImage refused it; the reason becomes
        // whichever text was left.
        reason = text;
    }
    ShowMessage(MessageKind::Warning,
                FormatText("File \"%s\" could not be opened because:\n\n%s", path, reason.c_str()));
    return false;
}

bool SaveConfigurableFile(const char* source, const char* destination,
                          bool preservePhysicalAddresses) {
    // A nullptr destination means saving in place, so messages name the source instead.
    const char* shownDestination = destination != nullptr ? destination : source;
    const std::string target = ResolveDestination(shownDestination);

    struct stat sourceStatus {};
    // The source's status is needed before anything else because its mode seeds the mode of a new
    // target.
    if (::stat(source, &sourceStatus) != 0) {
        ReportSaveFailure(shownDestination, ErrnoText(errno));
        return false;
    }
    struct stat targetStatus {};
    const bool targetExists = ::stat(target.c_str(), &targetStatus) == 0;
    // An existing target that MayReplace rejects is reported with the permission-denied text,
    // before the source is read at all.
    if (targetExists && !MayReplace(target, targetStatus)) {
        ReportSaveFailure(shownDestination, ErrnoText(EACCES));
        return false;
    }

    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFile(source, bytes, kStoreRoom, reason)) {
        ReportSaveFailure(shownDestination, reason);
        return false;
    }
    // bytes.size() includes the room, so subtracting it gives the file's own length: a
    // 1,000,000-byte file yields a vector of 1,065,536 and a size of 1,000,000.
    std::uint32_t size = static_cast<std::uint32_t>(bytes.size() - kStoreRoom);
    if (size == 0) {
        ReportSaveFailure(shownDestination, kTextZeroLength);
        return false;
    }
    const char* text = kTextNoConfigData;
    // size goes in as the image length and comes back as the length to write.
    if (!g_ChipDef.StoreToImage(bytes.data(), &size, preservePhysicalAddresses, &text)) {
        ReportSaveFailure(shownDestination, text);
        return false;
    }
    // Clamped so that a reported size past the buffer can never make the write read beyond bytes'
    // end.
    if (size > bytes.size()) {
        size = static_cast<std::uint32_t>(bytes.size());
    }

    // An existing target that is not a regular file, such as a device or a pipe, cannot be
    // replaced by a rename, so the bytes are written into it directly.
    if (targetExists && !S_ISREG(targetStatus.st_mode)) {
        if (!WriteInto(target, bytes.data(), size, reason)) {
            ReportSaveFailure(shownDestination, reason);
            return false;
        }
        return true;
    }
    // An existing file keeps its mode, owner and group; a new name gets the source's mode with
    // the owner's write bit (a copy is writable by whoever made it).
    const mode_t mode = targetExists ? targetStatus.st_mode : (sourceStatus.st_mode | S_IWUSR);
    // The existing target's status is passed so that its owner and group can be kept; a new name
    // passes nullptr.
    if (!ReplaceFile(target, bytes.data(), size, mode, targetExists ? &targetStatus : nullptr,
                     reason)) {
        ReportSaveFailure(shownDestination, reason);
        return false;
    }
    return true;
}
