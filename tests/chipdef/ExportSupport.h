#pragma once
// Helpers of the configuration export tests: a generator's text as a string, files in a
// folder, and commands (the C compiler, python3) run with their output captured.
#include "chipdef/ChipDef.h"
#include "platform/IniFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace exporttest {

using Generator = uint32_t (ChipDef::*)(char*, uint32_t, const ExportOptions*);

inline std::string Generate(ChipDef& chip, Generator generator, const ExportOptions& options = {}) {
    std::vector<char> buffer(1 << 20);
    const uint32_t length =
        (chip.*generator)(buffer.data(), static_cast<uint32_t>(buffer.size()), &options);
    return std::string(buffer.data(), length);
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command; its standard output (and the exit status) come back.
inline std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        out.append(chunk, n);
    }
    *status = ::pclose(pipe);
    return out;
}

// Blocks that hold what the export must write as it stands, made as a user makes them.
// Imported with the list replaced: pairs whose indices are no registers of the product.
inline void ImportUnknownRegisters(ChipDef& chip) {
    char report[16384];
    chip.ImportIni(IniFile::Parse("[47K20]\nClkI=016E3600\n[Regs]\n0=0006,0100\n1=0000,1111\n"
                                  "2=007F,2222\n3=0080,3333\n4=0100,4444\n5=0001,5555\n"
                                  "6=00E0,6666\n7=0017,7777\n8=0004,0001\n9=00FF\n"),
                   "unknown.ini", report, sizeof report, true);
}

// Imported: an LCD sequence with a 0 entry before its last entries.
inline void ImportLcdWithInnerZero(ChipDef& chip) {
    char report[16384];
    chip.ImportIni(IniFile::Parse("[47K20]\nClkI=016E3600\n[LCD1Regs]\n0=10000029\n"
                                  "1=00000000\n2=20000011\n3=40000014\n"),
                   "lcd.ini", report, sizeof report, false);
}

// As a file opened may hold it: a list with a pair of no register of the product and pairs
// after its end pair (whose value is not 0), and an LCD sequence with entries after its end (an
// odd flag byte among them). The end pair stays where it was, so the list's length holds.
inline void HoldPairsAfterTheEnd(ChipDef& chip) {
    oxHclData& block = chip.MutableHclData();
    const uint32_t end = chip.GetRegListCount();
    oxHclSetReg(block, 3, {0x0070, 0x1234});
    oxHclSetReg(block, end, {oxHCL_REG_END, 0x00AB});
    oxHclSetReg(block, end + 1, {0x0024, 0x0140});
    oxHclSetReg(block, end + 2, {0x0000, 0x0000});
    oxHclSetReg(block, end + 3, {0x0123, 0x0000});
    oxHclSetLcd1Reg(block, 0, 0x10000029);
    oxHclSetLcd1Reg(block, 2, 0x40000014);
    oxHclSetLcd1Reg(block, 4, 0x7F000001);
}

inline bool HaveCommand(const char* name) {
    int status = 0;
    RunCommand(std::string("command -v ") + name + " >/dev/null", &status);
    return status == 0;
}

// The C compiler as the export texts must satisfy it, and the tests' own declaration of the
// block (tests/fixtures/initdata.h).
inline const char* const kCompile = "gcc -std=c11 -Wall -Wextra -Werror";
inline const std::string kFixtures = std::string(Q3V_SOURCE_DIR) + "/tests/fixtures";

// The block that dir/initdata.c instantiates (registers.h beside it), compiled into a program
// that writes it out; false with the compiler's or the program's output in bytes when either
// fails.
inline bool CompiledBlock(const std::string& dir, std::string* bytes) {
    WriteFile(dir + "/probe.c", "#include <stdio.h>\n#include \"initdata.h\"\n"
                                "extern oxHclData oxgHclInfo;\n"
                                "int main(void) {\n"
                                "    fwrite(&oxgHclInfo, 1, sizeof oxgHclInfo, stdout);\n"
                                "    return 0;\n}\n");
    int status = 0;
    *bytes = RunCommand(std::string(kCompile) + " -I" + dir + " -I" + kFixtures + " -o " + dir +
                            "/probe " + dir + "/probe.c " + dir + "/initdata.c",
                        &status);
    if (status != 0) {
        return false;
    }
    *bytes = RunCommand(dir + "/probe", &status);
    return status == 0;
}

} // namespace exporttest
