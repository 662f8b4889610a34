#include "foundation/crash_handlers.h"

#include <csignal>
#include <cstdlib>
#include <exception>

#include "foundation/error.h"

namespace
{
    bool crash_handlers_installed = false;
}

void InstallCrashHandlers(bool once)
{
    if (once && crash_handlers_installed)
        return;
    for (int signal_number : {SIGSEGV, SIGABRT, SIGINT, SIGTERM, SIGFPE, SIGILL})
        std::signal(signal_number, OnSignal);
    std::set_terminate(OnTerminate);
    crash_handlers_installed = true;
}

void OnSignal(int signal_number)
{
    switch (signal_number)
    {
      case SIGINT:
      case SIGTERM:
        // A quiet, normal end, at once: the signal may arrive anywhere, inside an allocation or a driver's lock too,
        // where the at-exit destructors that `ExitProgram` runs would wait forever for that lock.
        std::_Exit(0);
      // An abort is a failure (a failed assertion, a corrupted heap), never a normal exit.
      case SIGABRT:
        HardError("Signal: Abort.");
      case SIGILL:
        HardError("Signal: Illegal instruction.");
      case SIGFPE:
        HardError("Signal: Floating point exception.");
      case SIGSEGV:
        HardError("Signal: Segmentation fault.");
      default:
        HardError("Signal: Unknown.");
    }
}

void OnTerminate()
{
    std::exception_ptr exception = std::current_exception();
    if (!exception)
        HardError("Terminated.");
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::exception &e)
    {
        HardError("Exception:\n", e.what());
    }
    catch (...)
    {
        HardError("Unknown exception.");
    }
}
