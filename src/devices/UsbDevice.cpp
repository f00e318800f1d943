/*
 * Presents the simulated boards as USB devices reached by name, each open giving a handle in a
 * process-wide table. A name without a pipe opens the device, which takes control requests through
 * UsbDeviceIoControl. A name with a pipe opens that pipe, which only UsbDeviceReadPipe accepts, so
 * each call first rejects a handle of the other kind. Control requests check that the board's
 * state file is still whole through StillPlugged, which caches that look per hold of the board
 * lock. Closing marks the handle closed and wakes readers blocked on it through the table's
 * condition variable.
 */
#include "devices/UsbDevice.h"

#include "board/BoardControl.h"
#include "board/SimBoard.h"
#include "board/UsbIdentity.h"
#include "common/ByteOrder.h"
#include "platform/BoardLock.h"
#include "platform/SimFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr std::uint32_t kNoPipe = 0xFFFFFFFF;

struct OpenDevice {
    std::shared_ptr<board::SimBoard> Board;
    std::uint32_t Pipe = kNoPipe; // kNoPipe: the device itself
    // Set by UsbDeviceClose; a read that still holds its own reference sees it and ends with
    // EBADF.
    std::atomic<bool> Closed{false};
    // The hold of the board lock in which the board's state file was last found whole (0: none).
    std::atomic<std::uint64_t> CheckedHold{0};
};

// Closed slots stay as nullptr, so handle numbers are never reused.
struct HandleTable {
    std::mutex Mutex;
    std::vector<std::shared_ptr<OpenDevice>> Devices; // handle = index + 1, never reused
    // Woken when a handle closes, so that a blocked interrupt read ends.
    std::condition_variable Closing;
};

HandleTable& Table() {
    static HandleTable* s_Table = new HandleTable; // used by threads that may outlive main
    return *s_Table;
}

thread_local int s_LastError = 0;
// Process-wide counts of the pipe reads now waiting and of those that ran out of time, reported by
// UsbDeviceGetPipeReads.
std::atomic<std::uint32_t> s_WaitingReads{0};
std::atomic<std::uint32_t> s_TimedOutReads{0};

bool Fail(int error) {
    s_LastError = error;
    return false;
}

std::shared_ptr<OpenDevice> Find(UsbDeviceHandle handle) {
    HandleTable& table = Table();
    std::lock_guard lock(table.Mutex);
    if (handle <= 0 || static_cast<std::size_t>(handle) > table.Devices.size()) {
        return nullptr;
    }
    return table.Devices[static_cast<std::size_t>(handle) - 1];
}

bool EqualNoCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
           });
}

// "[\\.\]ezusb-N[\PIPE0p]" -> board N and pipe p (kNoPipe for the device).
bool ParseName(std::string_view name, unsigned* board, std::uint32_t* pipeOut) {
    if (name.substr(0, 4) == "\\\\.\\") {
        name.remove_prefix(4);
    }
    // Example: "\\.\EZUSB-2\PIPE01" gives board 2 and pipe 1, and "ezusb-2" alone gives the
    // device. The board digit must be below board::kBoardCount.
    if (name.size() < 7 || !EqualNoCase(name.substr(0, 6), "ezusb-")) {
        return false;
    }
    const char digit = name[6];
    if (digit < '0' || digit >= static_cast<char>('0' + board::kBoardCount)) {
        return false;
    }
    *board = static_cast<unsigned>(digit - '0');
    name.remove_prefix(7);
    if (name.empty()) {
        *pipeOut = kNoPipe;
        return true;
    }
    // After the board digit, only nothing or exactly "\pipe0" plus one digit below
    // board::kPipeCount is accepted, so "ezusb-2\pipe012" is refused.
    if (name.size() != 7 || !EqualNoCase(name.substr(0, 6), "\\pipe0")) {
        return false;
    }
    const char pipe = name[6];
    if (pipe < '0' || pipe >= static_cast<char>('0' + board::kPipeCount)) {
        return false;
    }
    *pipeOut = static_cast<std::uint32_t>(pipe - '0');
    return true;
}

// Whether the device's board is still the folder's board. Its state file is looked at before the
// first request of every access (one hold of the board lock: the stale-reply discard's read as
// much as a write), and at every request made without the lock, so that a file cut short or gone
// between two accesses is found before any of its pages is touched; later requests of the same
// access rely on that look.
bool StillPlugged(OpenDevice& device) {
    if (board::IsAbsent(device.Board->Number())) {
        return false;
    }
    // The hold is 0 when the thread holds no lock. Then the cached hold never matches, so every
    // lockless request looks at the file again.
    const std::uint64_t hold = BoardLock::ThreadHold();
    if (hold != 0 && device.CheckedHold.load(std::memory_order_relaxed) == hold) {
        // The file was already looked at in this hold, so only the Unplugged flag is asked, not
        // the file.
        return !device.Board->Unplugged();
    }
    if (!device.Board->Present()) {
        return false;
    }
    // The hold is remembered only after a look that found the file present.
    device.CheckedHold.store(hold, std::memory_order_relaxed);
    return true;
}

// The input's first 4 bytes, in host order, must name the expected pipe; a shorter input or
// another pipe is refused.
bool PipeArgument(const void* in, std::uint32_t inLength, std::uint32_t expected) {
    if (in == nullptr || inLength < 4) {
        return false;
    }
    std::uint32_t pipe = 0;
    std::memcpy(&pipe, in, sizeof pipe);
    return pipe == expected;
}

} // namespace

UsbDeviceHandle UsbDeviceOpen(std::string_view name) {
    unsigned number = 0;
    std::uint32_t pipe = kNoPipe;
    if (!ParseName(name, &number, &pipe)) {
        Fail(ENOENT);
        return kUsbNoHandle;
    }
    if (board::IsAbsent(number)) {
        Fail(ENODEV);
        return kUsbNoHandle;
    }
    int error = 0;
    // Each open attaches its own SimBoard. Opens are not exclusive, so one board may have many
    // handles.
    auto simBoard = board::SimBoard::Attach(SimFolder(), number, &error);
    if (!simBoard) {
        Fail(error != 0 ? error : EIO);
        return kUsbNoHandle;
    }
    auto device = std::make_shared<OpenDevice>();
    device->Board = std::move(simBoard);
    device->Pipe = pipe;
    HandleTable& table = Table();
    std::lock_guard lock(table.Mutex);
    table.Devices.push_back(std::move(device));
    return static_cast<UsbDeviceHandle>(table.Devices.size());
}

bool UsbDeviceClose(UsbDeviceHandle handle) {
    HandleTable& table = Table();
    std::shared_ptr<OpenDevice> device;
    {
        std::lock_guard lock(table.Mutex);
        if (handle <= 0 || static_cast<std::size_t>(handle) > table.Devices.size() ||
            !table.Devices[static_cast<std::size_t>(handle) - 1]) {
            return Fail(EBADF);
        }
        device = std::move(table.Devices[static_cast<std::size_t>(handle) - 1]);
        // Closed is set under the table mutex and the notify follows, so a reader waiting on
        // Closing wakes; a reader that misses the notify still sees Closed within its 1 ms wait.
        device->Closed = true;
    }
    table.Closing.notify_all();
    return true;
}

bool UsbDeviceIoControl(UsbDeviceHandle handle, std::uint32_t code, const void* in,
                        std::uint32_t inLength, void* outBuffer, std::uint32_t outLength,
                        std::uint32_t* returnedOut) {
    std::uint32_t ignored = 0;
    std::uint32_t& returned = returnedOut != nullptr ? *returnedOut : ignored;
    returned = 0;
    const std::shared_ptr<OpenDevice> device = Find(handle);
    // Control requests go only to device handles; a pipe handle or an unknown one fails with
    // EBADF.
    if (!device || device->Pipe != kNoPipe) {
        return Fail(EBADF);
    }
    board::SimBoard& simBoard = *device->Board;
    if (!StillPlugged(*device)) {
        return Fail(ENODEV); // unplugged while open (or its state file is gone or cut short)
    }
    auto* out = static_cast<std::uint8_t*>(outBuffer);
    if (out == nullptr && outLength != 0) {
        return Fail(EFAULT);
    }
    switch (code) {
    case OXUSB_IOCTL_GET_PIPE_INFO: {
        if (outLength == 0) {
            return Fail(EINVAL);
        }
        // The buffer is zeroed first, so bytes FillPipeInfo leaves unwritten read as 0. returned
        // is what it filled, and 0 fails with EINVAL.
        std::memset(out, 0, outLength);
        returned = board::FillPipeInfo(std::span<std::uint8_t>(out, outLength));
        return returned != 0 || Fail(EINVAL);
    }
    case OXUSB_IOCTL_GET_CONFIG_DESCRIPTOR: {
        const auto descriptor = board::ConfigDescriptor();
        // The descriptor is cut to the buffer, so a caller may read just its start; only an empty
        // buffer fails.
        returned =
            std::min<std::uint32_t>(outLength, static_cast<std::uint32_t>(descriptor.size()));
        if (returned == 0) {
            return Fail(EINVAL);
        }
        std::memcpy(out, descriptor.data(), returned);
        return true;
    }
    case OXUSB_IOCTL_BULK_READ:
    case OXUSB_IOCTL_BULK_READ_CONTINUED:
        if (!PipeArgument(in, inLength, OXUSB_PIPE_BULK_IN)) {
            return Fail(EINVAL);
        }
        // The bytes read are whatever BulkIn delivers into the output buffer; the continued code
        // is passed on as a flag.
        returned = simBoard.BulkIn(out, outLength, code == OXUSB_IOCTL_BULK_READ_CONTINUED);
        return true;
    case OXUSB_IOCTL_BULK_WRITE:
    case OXUSB_IOCTL_BULK_WRITE_CONTINUED:
        if (!PipeArgument(in, inLength, OXUSB_PIPE_BULK_OUT)) {
            return Fail(EINVAL);
        }
        // The data to write is taken from the output buffer, and returned reports the whole
        // outLength.
        simBoard.BulkOut(out, outLength, code == OXUSB_IOCTL_BULK_WRITE_CONTINUED);
        returned = outLength;
        return true;
    case OXUSB_IOCTL_GET_DRIVER_VERSION: {
        if (outLength < 6) {
            return Fail(EINVAL);
        }
        const board::DriverVersion version = board::GetDriverVersion();
        // Three 16-bit words in host order, 6 bytes in all; an outLength above 6 is allowed and
        // the rest of the buffer is left untouched.
        const std::uint16_t words[3] = {version.Major, version.Minor, version.Build};
        std::memcpy(out, words, sizeof words);
        returned = sizeof words;
        return true;
    }
    default:
        return Fail(EINVAL);
    }
}

bool UsbDeviceReadPipe(UsbDeviceHandle handle, void* buffer, std::uint32_t length,
                       std::uint32_t timeoutMs, std::uint32_t* returnedOut) {
    std::uint32_t ignored = 0;
    std::uint32_t& returned = returnedOut != nullptr ? *returnedOut : ignored;
    returned = 0;
    const std::shared_ptr<OpenDevice> device = Find(handle);
    // Reads go only to pipe handles; a device handle fails with EBADF.
    if (!device || device->Pipe == kNoPipe) {
        return Fail(EBADF);
    }
    if (buffer == nullptr || length == 0) {
        return Fail(EINVAL);
    }
    // The deadline is fixed once; a timeoutMs of 0 still makes one attempt before ETIMEDOUT.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    HandleTable& table = Table();
    ++s_WaitingReads;
    // Done undoes the count on every return from the loop.
    struct Done {
        ~Done() { --s_WaitingReads; }
    } done;
    for (;;) {
        if (device->Closed) {
            return Fail(EBADF);
        }
        if (!device->Board->Present()) {
            return Fail(ENODEV);
        }
        std::uint16_t word = 0;
        // Only the interrupt pipe yields words; a read on another pipe waits until its deadline
        // and then times out.
        if (device->Pipe == OXUSB_PIPE_INTERRUPT && device->Board->InterruptIn(&word)) {
            std::uint8_t bytes[2];
            // Each word goes out little-endian: a 1-byte buffer gets only the low byte, and
            // returned says 1.
            StoreLe16(bytes, word);
            returned = std::min<std::uint32_t>(length, 2);
            std::memcpy(buffer, bytes, returned);
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            ++s_TimedOutReads;
            return Fail(ETIMEDOUT);
        }
        // Words may come from another process too: look again every millisecond.
        std::unique_lock lock(table.Mutex);
        table.Closing.wait_for(lock, std::min<std::chrono::steady_clock::duration>(
                                         deadline - now, std::chrono::milliseconds(1)));
    }
}

int UsbDeviceLastError() {
    return s_LastError;
}

// The two counters are loaded one after the other, not as a single snapshot.
UsbDevicePipeReads UsbDeviceGetPipeReads() {
    return {s_WaitingReads.load(), s_TimedOutReads.load()};
}
