// FileSizeLimit: a full disk for one scope, as the file-size limit of this process, so writes past it fail.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace TestSupport
{
    class FileSizeLimit
    {
        rlimit previous{};
        void (*previous_handler)(int) = SIG_DFL;

      public:
        // Writes that would make a file larger than `bytes` fail with EFBIG instead of raising SIGXFSZ.
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &previous);
            previous_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{bytes, previous.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        FileSizeLimit(const FileSizeLimit &) = delete;
        FileSizeLimit &operator=(const FileSizeLimit &) = delete;
        ~FileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previous_handler);
        }
    };
}
