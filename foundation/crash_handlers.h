// Crash handlers: signals and uncaught exceptions end in the one fatal-error path, installed before `main` runs.
#pragma once

// Registers `OnSignal` for the crash, interrupt, termination and abort signals and `OnTerminate` as the terminate
// handler. With `once`, does nothing when that was done already.
void InstallCrashHandlers(bool once);

// Interrupt and termination end the process quietly with status 0, at once (no at-exit work, which could deadlock
// in a signal handler); every other signal is a fatal error.
[[noreturn]] void OnSignal(int signal_number);
// Reports the exception in flight, if any, as a fatal error.
[[noreturn]] void OnTerminate();

namespace
{
    // Every source file that includes this header installs the handlers from its static initialiser,
    // so they are in place whichever file's initialisers run first.
    [[maybe_unused]] const int crash_handler_installer = (InstallCrashHandlers(true), 0);
}
