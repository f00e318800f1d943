#pragma once
// Runs the built `play` (Q3V_BINARY_DIR/play) as a separate process on a simulated board
// folder, as a user would from a shell.

#include "BoardControls.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace q3vtest {

// The text as one word for /bin/sh: in single quotes, each quote in it as '\''.
inline std::string ShellWord(std::string_view text) {
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

inline std::string PlayPath() {
    return std::string(Q3V_BINARY_DIR) + "/play";
}

inline bool PlayIsBuilt() {
    return access(PlayPath().c_str(), X_OK) == 0;
}

struct PlayRun {
    int Code = -1;      // exit code; -1 when play could not be run or did not exit
    std::string Output; // standard output and standard error, in the order written
};

// Runs the program program (a copy of play, say) with the command-line words (split by the
// shell: give them quoted) on the board folder board ($Q3VSIM_DIR), standard input read from
// the file input (/dev/null when ""), in the current directory workDir ("" keeps the
// test's own), with the variables of environment ("NAME=value" each) set as well.
inline PlayRun RunProgramOnBoard(const std::string& program, const std::string& board,
                                 const std::string& words, const std::string& input = "",
                                 const std::string& workDir = "",
                                 const std::vector<std::string>& environment = {}) {
    std::string line;
    if (!workDir.empty()) {
        line += "cd " + ShellWord(workDir) + " && ";
    }
    // Board 0 of the folder at the board's defaults, whatever controls the test's own
    // environment holds.
    line += "env";
    for (const std::string& name : BoardControlNames()) {
        line += " -u " + name;
    }
    line += " Q3VSIM_DIR=" + ShellWord(board);
    for (const std::string& variable : environment) {
        line += " " + ShellWord(variable);
    }
    line += " " + ShellWord(program) + " " + words + " <" +
            (input.empty() ? std::string("/dev/null") : ShellWord(input)) + " 2>&1";
    PlayRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.Output.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.Code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the built play so (see RunProgramOnBoard).
inline PlayRun RunPlay(const std::string& board, const std::string& words,
                       const std::string& input = "", const std::string& workDir = "",
                       const std::vector<std::string>& environment = {}) {
    return RunProgramOnBoard(PlayPath(), board, words, input, workDir, environment);
}

// Runs a shell line as a user types it in a terminal: /bin/sh -c line in the current directory
// workDir, with "$PLAY" naming the built play, on the board folder board with no board control
// set, standard input /dev/null unless the line says otherwise, and SIGPIPE at its default action
// (whatever this test program does with it). The line's standard output and error are read in
// the order written; Code is the line's exit code (128 + the signal that ended it). A line that
// writes nothing for a minute is killed with every process it started (Code -1): nothing a user
// runs may hang.
inline PlayRun RunShellLine(const std::string& board, const std::string& line,
                            const std::string& workDir = "") {
    PlayRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0); // a group of its own, to be ended whole
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        std::signal(SIGPIPE, SIG_DFL);
        ClearBoardControls();
        setenv("Q3VSIM_DIR", board.c_str(), 1);
        setenv("PLAY", PlayPath().c_str(), 1);
        if (workDir.empty() || chdir(workDir.c_str()) == 0) {
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    close(out[1]);
    bool hung = false;
    char buffer[4096];
    for (;;) {
        pollfd ready{out[0], POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) {
            hung = true;
            kill(-pid, SIGKILL);
            break;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        run.Output.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && !hung) {
        run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return run;
}

} // namespace q3vtest
