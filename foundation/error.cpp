#include "foundation/error.h"

#include <cstdlib>

#include "foundation/message_box.h"

namespace
{
    bool first_fatal_error = true;
    bool exiting = false;
}

void ExitProgram(int status)
{
    // A second exit (a fatal error raised by a destructor while the first exit runs) must not call `exit` again.
    if (exiting)
        std::_Exit(status);
    exiting = true;
    std::exit(status);
}

namespace Errors
{
    void FatalErrorRoutine(const std::string &message)
    {
        if (!first_fatal_error)
            ExitProgram(1);
        first_fatal_error = false;
        MessageBox::Show(MessageBox::Type::error, "Error", "Error: " + message);
        ExitProgram(1);
    }

    void ThrowRuntimeError(const std::string &message)
    {
        throw std::runtime_error(message);
    }
}
