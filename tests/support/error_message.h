// ErrorMessageOf: the message of the exception a piece of code raises, for checking error texts exactly.
#pragma once

#include <functional>
#include <string>

namespace TestSupport
{
    // The `what()` of the `std::exception` that `func` throws, or "(no error)" when it returns.
    [[nodiscard]] std::string ErrorMessageOf(const std::function<void()> &func);

    // `message` with every address ("0x" and lowercase hex digits) written "0x…": texts read from memory are named by
    // their address in messages, which differs from run to run.
    [[nodiscard]] std::string WithAddressesMasked(const std::string &message);
}
