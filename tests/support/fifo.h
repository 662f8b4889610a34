// A FIFO for tests of code that must not wait on one. Opening a FIFO waits until its other end is opened too; should
// the code under test still be waiting after a while, the FIFO opens its other end itself and remembers that it had
// to, so that such a test fails instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport
{
    class Fifo
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool had_to_open = false;
        int other_end = -1; // Kept open to the end, so that nothing written to the FIFO meets a closed pipe.
        std::thread watchdog;

      public:
        explicit Fifo(const std::filesystem::path &path, std::chrono::seconds patience = std::chrono::seconds(10))
        {
            if (mkfifo(path.c_str(), 0666) != 0)
                throw std::runtime_error("Unable to make the FIFO " + path.string());
            watchdog = std::thread([this, path, patience]
            {
                std::unique_lock lock(mutex);
                if (finished.wait_for(lock, patience, [&] {return done;}))
                    return;
                // Read and write at once: this never waits itself, and it releases an open from either side.
                other_end = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                had_to_open = true;
            });
        }
        Fifo(const Fifo &) = delete;
        Fifo &operator=(const Fifo &) = delete;
        ~Fifo()
        {
            Finish();
            if (other_end >= 0)
                close(other_end);
        }

        // Call when the code under test has returned: true when it only returned because the other end was opened.
        [[nodiscard]] bool HeldUp()
        {
            Finish();
            return had_to_open;
        }

      private:
        void Finish()
        {
            {
                std::lock_guard lock(mutex);
                done = true;
            }
            finished.notify_all();
            if (watchdog.joinable())
                watchdog.join();
        }
    };
}
