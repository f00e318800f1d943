/*
 * Runs a command and turns any exception it throws into a warning box, returning whether the
 * command finished.
 */
#include "setup/core/GuardedCommand.h"

#include "setup/core/SetupServices.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

std::string GuardedFailureText(const std::string& reason) {
    return "The command could not be completed because:\n\n" + reason;
}

bool RunGuarded(const std::function<void()>& command) {
    std::string reason;
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        reason = std::strerror(ENOMEM);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "An unknown error occurred.";
    }
    ShowMessage(MessageKind::Warning, GuardedFailureText(reason));
    return false;
}
