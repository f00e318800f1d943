#pragma once
// A menu command run so that nothing it throws reaches the window system's event loop, which
// cannot carry an exception (the program would end): what escapes the command's own refusals
// (memory running out while a file is read) ends the command with a warning box that says why,
// and the configuration stays as the command left it.
//
//     connect(action, &QAction::triggered, [] { RunGuarded([] { OnImport(); }); });
#include <functional>
#include <string>

// The warning box's text for a command that ended on an error: "The command could not be
// completed because:\n\n" and the reason.
std::string GuardedFailureText(const std::string& reason);

// Runs command; an exception it throws is shown in a warning box. False when one was thrown.
bool RunGuarded(const std::function<void()>& command);
