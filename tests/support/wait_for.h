// Waiting for a state that another process brings about: the test looks again and again until it holds, the limit
// only guarding against a hang.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport
{
    // Whether `condition` came to hold within `timeout`, looked at every `interval`.
    [[nodiscard]] inline bool WaitFor(const std::function<bool()> &condition, std::chrono::steady_clock::duration timeout,
        std::chrono::steady_clock::duration interval)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(interval);
        }
        return true;
    }
}
