/*
 * Runs a callable to capture the text of a standard exception it throws, and rewrites hexadecimal
 * addresses so messages compare equal across runs.
 */
#include "tests/support/error_message.h"

#include <exception>
#include <regex>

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

    std::string WithAddressesMasked(const std::string &message)
    {
        // E.g. "at 0x7ffd12" becomes "at 0x…"; uppercase hex digits are left alone.
        return std::regex_replace(message, std::regex("0x[0-9a-f]+"), "0x…");
    }
}
