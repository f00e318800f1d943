// FLOG: copies categories of the output to a log file.
#include "play/OutputCommands.h"

#include "common/Text.h"
#include "platform/BoardFiles.h"
#include "platform/PathCase.h"
#include "play/MaskWords.h"
#include "play/Output.h"
#include "play/ScriptState.h"

#include <cstdio>
#include <cstring>
#include <string>

bool CmdFlog(int32_t argc, char** argv, ExprValue* /*result*/) {
    if (WantsUsage(argc, argv)) {
        static const char* const usage[] = {
            "\n",
            " FLOG Filename [CMD|OUT|SET:ON|OFF]\n",
            " FLOG log.txt CMD:OFF OUT:ON\n",
            " FLOG log.txt SET:OFF\n",
            "\n",
            " Writes to Filename one or more of the following:\n",
            "      CMD - output from command-line and prompts\n",
            "      OUT - any general output or output from PRINT command\n",
            "      SET - output generated from the SET command\n\n",
            " If Filename already exists, output is appended to file.\n",
            " To stop file logging, set the filename to NUL.\n",
        };
        return PrintUsageLines(usage);
    }
    // This branch returns before the mask words are applied, so any words after NUL are ignored; a
    // second NUL, with no log left open, is reported as an error.
    if (argc > 1 && EqualsNoCase(argv[1], "NUL")) {
        if (g_FlogFile == nullptr) {
            return PlayPrint(CAT_ERR,
                             "ERROR: FLOG NUL can only be used after file logging is started.\n");
        }
        std::fclose(g_FlogFile);
        g_FlogFile = nullptr;
        PlayPrint(CAT_ALL, "FLOG stopped file logging.\n");
        return true;
    }
    // Mask words are read from the third word on; a refused word ends the command before the file
    // is touched, so the current log stays open and its name unchanged.
    if (!ApplyMaskWords(argc, argv, 2, &g_FlogMask)) {
        return false;
    }
    // A bare FLOG only shows the mask and returns below, leaving the current log file as it is.
    if (g_CurFrame == nullptr || argc == 1) {
        PrintMask("FLOG VERBOSE", g_FlogMask);
    }
    if (argc == 1) {
        return true;
    }

    // The name is the word's value (so "flog $LogName" works), or the word itself when it does
    // not evaluate.
    std::string name = argv[1];
    ExprValue value{};
    if (ExprEvaluate(argv[1], std::strlen(argv[1]), &value, CurrentScope(), nullptr) == 0) {
        name = value.IsString != 0 ? std::string(value.Text) : std::to_string(value.Number);
    }
    // The old log is closed before the new one is opened, so a failed open leaves no log at all
    // while g_FlogName still holds the old name.
    if (g_FlogFile != nullptr) {
        std::fclose(g_FlogFile);
        g_FlogFile = nullptr;
    }
    const std::string path = ResolvePathIgnoringCase(name);
    // Mode "a+" appends to an existing file and creates a missing one.
    g_FlogFile = OpenForWriting(path, "a+");
    if (g_FlogFile == nullptr) {
        return PlayPrint(CAT_ERR, "ERROR: Could not open file '%s' for writing.\n", name.c_str());
    }
    // The name kept is the evaluated word, not the case-resolved path.
    g_FlogName = name;
    return true;
}
