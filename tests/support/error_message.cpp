#include "tests/support/error_message.h"

#include <exception>

namespace TestSupport
{
    std::string ErrorMessageOf(const std::function<void()> &func)
    {
        try
        {
            func();
        }
        catch (const std::exception &e)
        {
            return e.what();
        }
        return "(no error)";
    }
}
