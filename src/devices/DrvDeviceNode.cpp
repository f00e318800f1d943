// The kernel driver's node: open and close, the handle table, and the control requests.

#include "devices/DrvDeviceNode.h"

#include "board/BoardControl.h"
#include "board/StateFile.h"
#include "common/BoardFileNames.h"
#include "common/BoardSelection.h"
#include "platform/SimFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

// The record is copied whole into the board's store, so its size must match the board's driver
// record.
static_assert(sizeof(DrvInterruptRecord) == board::kDriverRecordSize);
// The extent reported by GET_BOARD_ADDRESS is the used window rounded up to a multiple of 64 KiB:
// 0x12345 used would give 0x20000.
static_assert(kDrvBoardExtent == (board::kWindowUsed + 0xFFFF) / 0x10000 * 0x10000);

namespace drvdevice {

namespace {

constexpr std::uint32_t kPageSize = 4096;

// A closed handle's slot stays in Nodes as nullptr, so its number is never handed out again and
// Find returns nullptr for it.
struct HandleTable {
    std::mutex Mutex;
    std::vector<std::shared_ptr<OpenNode>> Nodes; // handle = index + 1, never reused
};

HandleTable& Table() {
    static HandleTable* s_Table = new HandleTable; // used at exit and by threads that outlive main
    return *s_Table;
}

// Kept per thread, so a failure on one thread is not overwritten by another's; a success never
// clears it.
thread_local int t_LastError = 0;

// Case folding is ASCII only: just A to Z are lowered.
bool EqualNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
           });
}

bool IsNodeName(std::string_view name) {
    if (name.substr(0, 4) == "\\\\.\\") {
        name.remove_prefix(4);
    }
    return EqualNoCase(name, "q3v47xxx");
}

// Releases what an open node holds (its completer has ended).
void Release(OpenNode& node) {
    for (const Mapping& mapping : node.Mappings) {
        munmap(mapping.Address, mapping.Length);
    }
    node.Mappings.clear();
    if (node.StateFd >= 0) {
        close(node.StateFd);
    }
    // The lock is closed last, after the mappings and the state file, so a new open that gets the
    // lock finds nothing of this node still held in this process.
    if (node.LockFd >= 0) {
        close(node.LockFd); // frees the node for the next open
    }
}

// Maps length bytes of the board's window from offset; nullptr (and the error) on failure.
void* MapWindow(OpenNode& node, std::uint32_t offset, std::uint32_t length) {
    // The mapping is MAP_SHARED over the state file, so stores through it reach the board's file
    // and any other process mapping it. The window starts at board::kWindowOffset within that
    // file.
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, node.StateFd,
                         static_cast<off_t>(board::kWindowOffset) + offset);
    if (address == MAP_FAILED) {
        Fail(errno);
        return nullptr;
    }
    // The mapping is recorded so that Unmap and Release can undo it; mmap itself runs without the
    // lock.
    std::lock_guard lock(node.Mutex);
    node.Mappings.push_back(Mapping{address, length});
    return address;
}

bool Unmap(OpenNode& node, std::uint64_t linear) {
    // 0 means no mapping and is accepted as a no-op. Any other address must be the exact start of
    // a mapping of this node; otherwise EINVAL, and nothing is unmapped.
    if (linear == 0) {
        return true;
    }
    std::lock_guard lock(node.Mutex);
    const auto it = std::find_if(node.Mappings.begin(), node.Mappings.end(), [linear](auto& m) {
        return reinterpret_cast<std::uintptr_t>(m.Address) == linear;
    });
    if (it == node.Mappings.end()) {
        return Fail(EINVAL);
    }
    munmap(it->Address, it->Length);
    node.Mappings.erase(it);
    return true;
}

// MAP: the request's bytes of the window at the physical address, inside the window.
bool MapRequest(OpenNode& node, const DrvMapRequest& request, std::uint64_t* linear) {
    // Computed in 64 bits before the checks: a Physical below the base wraps here but is refused
    // by the first test. Example: base + 0x2000 with Size 0x1000 maps window bytes 0x2000 to
    // 0x2FFF, while base + 0x2100 is refused as not page aligned.
    const std::uint64_t offset =
        std::uint64_t{request.Physical} - std::uint64_t{kDrvBoardPhysicalAddress};
    if (request.Physical < kDrvBoardPhysicalAddress || offset % kPageSize != 0 ||
        request.Size == 0 || offset + request.Size > board::kWindowSize) {
        return Fail(EINVAL);
    }
    void* address = MapWindow(node, static_cast<std::uint32_t>(offset), request.Size);
    *linear = reinterpret_cast<std::uintptr_t>(address);
    return address != nullptr;
}

// ENABLE and DISABLE: the record, with at most 8 entries.
bool TakeRecord(OpenNode& node, const void* in, std::uint32_t inLength, bool enable) {
    DrvInterruptRecord record{};
    // Input beyond the record's size is ignored; a shorter input is refused before anything
    // changes.
    if (in == nullptr || inLength < sizeof record) {
        return Fail(EINVAL);
    }
    std::memcpy(&record, in, sizeof record);
    if (record.Count > kDrvMaxInterruptEntries) {
        return Fail(EINVAL);
    }
    // DISABLE only validates the record; its contents are not used.
    if (!enable) {
        StopWaiting(node, false);
        return true;
    }
    // ENABLE stores the record in the board first, and only then marks the node under its mutex.
    node.Board->StoreDriverInterruptRecord(
        std::span(reinterpret_cast<const std::uint8_t*>(&record), sizeof record));
    std::lock_guard lock(node.Mutex);
    node.Enabled = true;
    node.Seen = node.Board->InterruptCount(); // interrupts before the enable do not count
    return true;
}

bool AnswerWord(void* out, std::uint32_t outLength, std::uint32_t word, std::uint32_t& returned) {
    // Answers are 4 bytes in host order. A shorter output buffer fails with EINVAL and leaves
    // returned at 0.
    if (outLength < sizeof word) {
        return Fail(EINVAL);
    }
    std::memcpy(out, &word, sizeof word);
    returned = sizeof word;
    return true;
}

bool BoardAddress(OpenNode& node, const void* in, std::uint32_t inLength, void* out,
                  std::uint32_t outLength, std::uint32_t& returned) {
    std::uint32_t slot = 0;
    if (in == nullptr || inLength < sizeof slot) {
        return Fail(EINVAL);
    }
    std::memcpy(&slot, in, sizeof slot);
    // The fault is checked before the length test. Under the DrvShortAddress fault, only the first
    // 8 bytes of the reply (the linear address) are required and written; otherwise the whole
    // DrvBoardAddress is.
    const bool shortAnswer = board::TakeDriverFault(board::Fault::DrvShortAddress);
    const std::uint32_t answer = shortAnswer ? sizeof(std::uint64_t) : sizeof(DrvBoardAddress);
    if (slot != 0 || outLength < answer) {
        return Fail(EINVAL);
    }
    // Each call maps the whole window again from offset 0, adding a new mapping that Unmap or
    // close releases.
    void* address = MapWindow(node, 0, board::kWindowSize);
    if (address == nullptr) {
        return false;
    }
    const DrvBoardAddress reply{reinterpret_cast<std::uintptr_t>(address), 0, kDrvBoardExtent};
    std::memcpy(out, &reply, answer);
    returned = answer;
    return true;
}

} // namespace

std::shared_ptr<OpenNode> Find(DrvDeviceHandle handle) {
    HandleTable& table = Table();
    std::lock_guard lock(table.Mutex);
    // Handles of 0 or below, and those past the table, are unknown; a closed handle yields its
    // nullptr slot.
    if (handle <= 0 || static_cast<std::size_t>(handle) > table.Nodes.size()) {
        return nullptr;
    }
    return table.Nodes[static_cast<std::size_t>(handle) - 1];
}

bool Fail(int error) {
    t_LastError = error;
    return false;
}

std::uint32_t& ReturnedCount(std::uint32_t* returnedOut) {
    // Callers that pass no count still get a place to write. Zeroing it first means every failing
    // path reports 0 bytes.
    thread_local std::uint32_t t_Scratch = 0;
    std::uint32_t& returned = returnedOut != nullptr ? *returnedOut : t_Scratch;
    returned = 0;
    return returned;
}

} // namespace drvdevice

using namespace drvdevice;

DrvDeviceHandle DrvDeviceOpen(std::string_view name) {
    if (!IsNodeName(name)) {
        Fail(ENOENT);
        return DRV_NO_HANDLE;
    }
    // The board comes from Q3VBOARD through the same reading the bridge and the lock use, not from
    // the name.
    const unsigned number = ReadBoardSelection().Board;
    if (board::IsAbsent(number)) {
        Fail(ENODEV);
        return DRV_NO_HANDLE;
    }
    const std::string folder = SimFolder();
    auto node = std::make_shared<OpenNode>();
    const std::string lockPath = folder + "/" + DriverNodeLockFileName(number);
    // The lock file is created if missing, with mode 0600, and kept open for the node's life; its
    // flock is what makes the node exclusive.
    node->LockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (node->LockFd < 0) {
        Fail(errno);
        return DRV_NO_HANDLE;
    }
    // The flock is exclusive and non-blocking: a second open of the same board, in this process or
    // another, fails with EBUSY instead of waiting.
    if (flock(node->LockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        Release(*node);
        Fail(error);
        return DRV_NO_HANDLE;
    }
    int error = 0;
    node->Board = board::SimBoard::Attach(folder, number, &error);
    if (node->Board) {
        // The state file is opened apart from Attach so that MapWindow has a descriptor to mmap.
        node->StateFd = open(node->Board->Path().c_str(), O_RDWR | O_CLOEXEC);
        error = node->StateFd < 0 ? errno : 0;
    }
    if (!node->Board || error != 0) {
        Release(*node);
        // EIO is reported when Attach fails without setting an error.
        Fail(error != 0 ? error : EIO);
        return DRV_NO_HANDLE;
    }
    try {
        // std::thread keeps its own copy of the shared_ptr, so the node stays alive for the
        // completer after its table slot is emptied.
        node->Completer = std::thread(RunCompleter, node);
    } catch (const std::system_error&) {
        Release(*node);
        Fail(EAGAIN);
        return DRV_NO_HANDLE;
    }
    HandleTable& table = Table();
    std::lock_guard lock(table.Mutex);
    table.Nodes.push_back(std::move(node));
    // The handle is the slot's index + 1, taken while the table mutex is still held.
    return static_cast<DrvDeviceHandle>(table.Nodes.size());
}

bool DrvDeviceClose(DrvDeviceHandle handle) {
    std::shared_ptr<OpenNode> node;
    {
        HandleTable& table = Table();
        std::lock_guard lock(table.Mutex);
        if (handle <= 0 || static_cast<std::size_t>(handle) > table.Nodes.size() ||
            !table.Nodes[static_cast<std::size_t>(handle) - 1]) {
            return Fail(EBADF);
        }
        // Moving the pointer out leaves the slot empty, so from here on Find and a second close
        // both reject the handle.
        node = std::move(table.Nodes[static_cast<std::size_t>(handle) - 1]);
    }
    // StopWaiting comes before the join, and Release comes after it under the node mutex, so
    // Release does not run while MapWindow or Unmap holds that mutex.
    StopWaiting(*node, true);
    if (node->Completer.get_id() == std::this_thread::get_id()) {
        node->Completer.detach(); // closed from a completion: the completer ends by itself
    } else {
        node->Completer.join();
    }
    std::lock_guard lock(node->Mutex);
    Release(*node);
    return true;
}

bool DrvDeviceIoControl(DrvDeviceHandle handle, std::uint32_t code, const void* in,
                        std::uint32_t inLength, void* outBuffer, std::uint32_t outLength,
                        std::uint32_t* returnedOut) {
    // returned is zeroed before any check, so every failure reports 0.
    std::uint32_t& returned = ReturnedCount(returnedOut);
    const std::shared_ptr<OpenNode> node = Find(handle);
    if (!node) {
        return Fail(EBADF);
    }
    // This is checked on every request, so a node whose board was unplugged after open fails with
    // ENODEV.
    if (!node->Board->Present()) {
        return Fail(ENODEV); // its state file is gone: unplugged
    }
    // Every code that gets this far is counted, including codes later refused for their arguments
    // and unknown ones.
    node->Board->CountDriverRequest(code);
    if (outBuffer == nullptr && outLength != 0) {
        return Fail(EFAULT);
    }
    switch (code) {
    case OXDRV_IOCTL_MAP: {
        DrvMapRequest request{};
        std::uint64_t linear = 0;
        // MAP needs a whole DrvMapRequest as input and room for an 8-byte linear address as
        // output.
        if (in == nullptr || inLength < sizeof request || outLength < sizeof linear) {
            return Fail(EINVAL);
        }
        std::memcpy(&request, in, sizeof request);
        if (!MapRequest(*node, request, &linear)) {
            return false;
        }
        std::memcpy(outBuffer, &linear, sizeof linear);
        returned = sizeof linear;
        return true;
    }
    case OXDRV_IOCTL_UNMAP: {
        std::uint64_t linear = 0;
        if (in == nullptr || inLength < sizeof linear) {
            return Fail(EINVAL);
        }
        std::memcpy(&linear, in, sizeof linear);
        return Unmap(*node, linear);
    }
    case OXDRV_IOCTL_ENABLE_INTERRUPTS:
    case OXDRV_IOCTL_DISABLE_INTERRUPTS:
        // The 0 answer is written only when the caller gave an output buffer; without one, the
        // request still succeeds.
        return TakeRecord(*node, in, inLength, code == OXDRV_IOCTL_ENABLE_INTERRUPTS) &&
               (outLength == 0 || AnswerWord(outBuffer, outLength, 0, returned));
    case OXDRV_IOCTL_GET_VERSION: {
        const board::DriverVersion version = board::GetKernelDriverVersion();
        // Major goes in the high 16 bits and Minor in the low: version 2.5 answers 0x00020005.
        return AnswerWord(outBuffer, outLength,
                          std::uint32_t{version.Major} << 16 | std::uint32_t{version.Minor},
                          returned);
    }
    case OXDRV_IOCTL_ACK_INTERRUPT:
        // Acknowledging changes nothing here; it only answers 0 when asked to.
        return outLength == 0 || AnswerWord(outBuffer, outLength, 0, returned);
    case OXDRV_IOCTL_GET_BOARD_ADDRESS:
        return BoardAddress(*node, in, inLength, outBuffer, outLength, returned);
    default:
        return Fail(EINVAL);
    }
}

// The error of the last failing call on this thread; a later success does not clear it.
int DrvDeviceLastError() {
    return t_LastError;
}
