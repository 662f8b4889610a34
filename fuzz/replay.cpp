// Replays files through a harness's entry function without libFuzzer, so the test suite can run every harness over
// its committed corpus with the suite's own compiler and sanitizers. Arguments are files, or folders whose files are
// all replayed (in name order). A crash, a sanitizer report or an escaping exception ends the run; so does an input
// that takes too long, or an allocation above the limit that libFuzzer applies (given to AddressSanitizer by
// fuzz/CMakeLists.txt).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace
{
    // Fuzzing allows one second per input; the replay's build is unoptimised and may share a small machine.
    constexpr std::chrono::seconds input_time_limit{10};

    std::vector<std::filesystem::path> InputFiles(int argc, char **argv)
    {
        std::vector<std::filesystem::path> ret;
        for (int i = 1; i < argc; i++)
        {
            std::filesystem::path path = argv[i];
            if (!std::filesystem::is_directory(path))
            {
                ret.push_back(path);
                continue;
            }
            std::vector<std::filesystem::path> files;
            for (const auto &entry : std::filesystem::directory_iterator(path))
            {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            ret.insert(ret.end(), files.begin(), files.end());
        }
        return ret;
    }
}

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<std::filesystem::path> files = InputFiles(argc, argv);
    if (files.empty())
    {
        std::fprintf(stderr, "replay: no input files given\n");
        return 1;
    }

    for (const std::filesystem::path &file : files)
    {
        // Named before it runs, so the input that ends the process is the last one named.
        std::printf("replay: %s\n", file.c_str());
        std::fflush(stdout);

        std::ifstream stream(file, std::ios::binary);
        if (!stream)
        {
            std::fprintf(stderr, "replay: unable to open %s\n", file.c_str());
            return 1;
        }
        std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // Exactly as large as the input, so AddressSanitizer sees a read past its end.
        auto data = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), data.get());

        auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
        auto taken = std::chrono::steady_clock::now() - start;
        if (taken > input_time_limit)
        {
            std::fprintf(stderr, "replay: %s took %.1f s, more than the limit of %lld s\n", file.c_str(),
                std::chrono::duration<double>(taken).count(), static_cast<long long>(input_time_limit.count()));
            return 1;
        }
    }
    std::printf("replay: %zu inputs passed\n", files.size());
    return 0;
}
