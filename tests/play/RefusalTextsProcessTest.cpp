// Refusals name the value or the path that was used, typed as a user types them: a bare W names
// the address it would take, data running past the end of display memory is named rather than
// the start that takes fewer data, a register dump takes every index X and FLOAD take (and
// names the length whose indices would wrap), and a trace that cannot be written names the path
// that was tried.
#include "PlayBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(RefusalTextsProcess, BareWriteNamesTheAddressItWouldTake) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    const q3vtest::PlayRun run = bench.Run("", "w ffffff 1\nw\n");
    EXPECT_TRUE(Contains(run.Output, "=w\nERROR: '1000000' isn't a valid start address.\n"))
        << run.Output;
}

TEST(RefusalTextsProcess, DataPastTheEndIsNamedNotTheStart) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    struct Case {
        const char* Typed;
        const char* Error;
    };
    const Case cases[] = {
        {"w16 fffffe 1 2", "ERROR: '2' isn't a valid data parameter.\n"},
        {"w ffffff 1 2", "ERROR: '2' isn't a valid data parameter.\n"},
        {"w32 fffff8 1 2 3", "ERROR: '3' isn't a valid data parameter.\n"},
        {"w16 fffffc 1 '\"ab\"' 2", "ERROR: '\"ab\"' isn't a valid data parameter.\n"},
        {"w16 ffffff 1", "ERROR: 'ffffff' isn't a valid start address.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        const q3vtest::PlayBench bench;
        const q3vtest::PlayRun run = bench.Run(c.Typed);
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_TRUE(Contains(run.Output, c.Error)) << run.Output;
        EXPECT_TRUE(Contains(bench.Run("d32 fffff0 L4").Output,
                             "00FFFFF0:  00000000 00000000  00000000 00000000"));
    }
    // The same start with data that fits is taken.
    const q3vtest::PlayBench bench;
    EXPECT_TRUE(Contains(bench.Run("w16 fffffe 1").Output, "00FFFFFE:  0001"));
}

TEST(RefusalTextsProcess, RegisterDumpsTakeEveryIndexXAndFloadTake) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    const q3vtest::PlayRun dump = bench.Run("fdump reg.bin reg 1000000 L1");
    EXPECT_EQ(dump.Code, 0) << dump.Output;
    EXPECT_TRUE(Contains(dump.Output, "Register->reg.bin  Start=1000000h Len=00001h"))
        << dump.Output;
    EXPECT_EQ(bench.ReadFile("reg.bin").size(), 1u);
    EXPECT_EQ(bench.Run("fload reg.bin reg 1000000 L1").Code, 0);
    EXPECT_EQ(bench.Run("x8 1000000").Code, 0);
    const q3vtest::PlayRun last = bench.Run("fdump16 last.bin reg fffffffe L1");
    EXPECT_EQ(last.Code, 0) << last.Output;

    // Indices past FFFFFFFFh would wrap to 0: the length is refused.
    for (const char* typed : {"fdump16 o.bin reg fffffffe L2", "fdump o.bin reg ffffffff L2",
                              "fdump16 o.bin reg fffffffe 100000000"}) {
        SCOPED_TRACE(typed);
        const q3vtest::PlayRun run = bench.Run(typed);
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_TRUE(Contains(run.Output, "' isn't a valid end address or length.\n")) << run.Output;
        EXPECT_FALSE(bench.Exists("o.bin"));
    }
}

// A register loaded unit by unit (B=OFF) takes one index per unit from the start on: indices
// past FFFFFFFFh would wrap round to register 0 and on, so the length, or a whole file, is
// refused and no register is written. In bursts every unit goes to the start, which is taken.
TEST(RefusalTextsProcess, RegisterLoadsUnitByUnitNeverWrapToLowIndices) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    struct Case {
        const char* Typed;
        const char* Error;
    };
    // From FFFFFFFEh, 20 units of 16 bits would end at register 24h.
    const Case cases[] = {
        {"fload16 f.bin reg fffffffe l14 b=off n=1",
         "ERROR: 'l14' isn't a valid end address or length.\n"},
        {"fload16 f.bin reg fffffffe 24 b=off n=1",
         "ERROR: '24' isn't a valid end address or length.\n"},
        {"fload16 f.bin reg fffffff0 '*' b=off",
         "ERROR: 'f.bin' is too large for the registers from FFFFFFF0h.\n"},
        {"fload f.bin reg ffffffff l2 b=off n=1",
         "ERROR: 'l2' isn't a valid end address or length.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        const q3vtest::PlayBench bench;
        bench.WriteFile("f.bin", std::string(64, '\x5A'));
        const std::string before = bench.Run("x 24").Output;
        const q3vtest::PlayRun run = bench.Run(c.Typed);
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_TRUE(Contains(run.Output, c.Error)) << run.Output;
        EXPECT_EQ(bench.Run("x 24").Output, before);
    }
    const q3vtest::PlayBench bench;
    bench.WriteFile("f.bin", std::string(64, '\x5A'));
    const q3vtest::PlayRun last = bench.Run("fload16 f.bin reg fffffffe L1 b=off n=1");
    EXPECT_EQ(last.Code, 0) << last.Output;
    const q3vtest::PlayRun burst = bench.Run("fload16 f.bin reg fffffffe L14 n=1");
    EXPECT_EQ(burst.Code, 0) << burst.Output;
}

TEST(RefusalTextsProcess, ATraceThatCannotBeWrittenNamesThePathTried) {
    ASSERT_TRUE(q3vtest::PlayIsBuilt()) << "play is not built in " << Q3V_BINARY_DIR;
    const q3vtest::PlayBench bench;
    std::filesystem::create_directory(bench.WorkFile("CaseBox"));
    const std::string typed = bench.WorkFile("CaseBox/NoDir/trace.txt");
    const q3vtest::PlayRun run = bench.Run(q3vtest::ShellWord("/debug:w:" + typed) + " w 0 1");
    EXPECT_EQ(run.Code, 1) << run.Output;
    // The switch is read in lower case; the folders that exist are found again in their case.
    EXPECT_TRUE(Contains(run.Output, "Error opening debug logfile " +
                                         bench.WorkFile("CaseBox/nodir/trace.txt") + "\n"))
        << run.Output;
}

} // namespace
