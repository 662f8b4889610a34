// ErrorMessageOf: the message of the exception a piece of code raises, for checking error texts exactly.
#pragma once

#include <functional>
#include <string>

namespace TestSupport
{
    // The `what()` of the `std::exception` that `func` throws, or "(no error)" when it returns.
    [[nodiscard]] std::string ErrorMessageOf(const std::function<void()> &func);
}
