// Error and HardError: the two ways the system reports failure, and ExitProgram, its one way out.
#pragma once

#include <stdexcept>
#include <string>

#include "foundation/crash_handlers.h"
#include "foundation/str.h"

// Ends the process with `status` through `exit`, so at-exit functions and static destructors run.
[[noreturn]] void ExitProgram(int status);

namespace Errors
{
    // Shows the fatal-error box once per process and exits with status 1.
    [[noreturn]] [[gnu::noinline]] void FatalErrorRoutine(const std::string &message);
    [[noreturn]] [[gnu::noinline]] void ThrowRuntimeError(const std::string &message);
}

// Raises a recoverable error: a `std::runtime_error` whose message is the `Str` of the arguments.
template <typename ...P>
[[noreturn]] [[gnu::noinline]] void Error(const P &... params)
{
    Errors::ThrowRuntimeError(Str(params...));
}

// Reports a fatal error: one message box on the first call, exit status 1 always.
template <typename ...P>
[[noreturn]] [[gnu::noinline]] void HardError(const P &... params)
{
    Errors::FatalErrorRoutine(Str(params...));
}
