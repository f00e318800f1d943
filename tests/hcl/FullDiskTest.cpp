// The board's files on a full disk (a small tmpfs as the board folder): acquisition fails with
// its text, never with a signal, both through play over the bridge and through the kernel
// driver's open. Skipped where a tmpfs cannot be mounted.

#include "hcl/KernelDriver.h"
#include "support/PlayProcess.h"
#include "support/SelfWorker.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace {

using ::testing::HasSubstr;

// Opened in a worker of its own, with Q3VSIM_DIR on the small disk: a signal would end the
// worker, which then does not pass.
TEST(FullDiskWorker, DISABLED_KernelDriverOpenFails) {
    oxDrvResetForTesting();
    std::uintptr_t linear = 0;
    std::uint32_t size = 0;
    EXPECT_FALSE(oxDrvMapBoard(0, &linear, &size));
    oxDrvResetForTesting();
}

TEST(FullDisk, AcquisitionFailsWithItsTextAndNoSignal) {
    if (!q3vtest::PlayIsBuilt()) {
        GTEST_SKIP() << "play is not built in " << Q3V_BINARY_DIR;
    }
    const struct {
        const char* Name;
        bool FullBeforeStart; // else: room for the lock file, none for the board's state
    } cases[] = {
        {"room for the lock file only", false},
        {"full before start", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        q3vtest::TempFolder temp("q3v-fulldisk");
        const std::string folder = temp.File("disk");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const q3vtest::SmallDisk disk(folder, "1m");
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Why();
        }
        if (c.FullBeforeStart) {
            disk.Fill();
        }
        const q3vtest::PlayRun run = q3vtest::RunPlay(folder, "w16 1000 1234");
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_THAT(run.Output, HasSubstr("ERROR: Unable to locate the USB adapter\n"));

        const q3vtest::WorkerRun worker =
            q3vtest::RunSelfWorker("FullDiskWorker.DISABLED_KernelDriverOpenFails",
                                   "Q3VSIM_DIR=" + folder, temp.File("worker.log"));
        EXPECT_TRUE(worker.Passed) << worker.Output;
    }
}

} // namespace
