#include "tests/support/process_stat.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/support/temp_dir.h"

namespace TestSupport
{
    std::optional<ProcessStat> ReadProcessStat(pid_t pid)
    {
        const std::string text = ReadWholeFile(fmt::format("/proc/{}/stat", pid));
        // The fields after the command's name, which is in brackets and may hold blanks and brackets itself.
        const std::size_t name_end = text.rfind(')');
        if (name_end == std::string::npos)
            return std::nullopt;
        std::istringstream stream(text.substr(name_end + 1));
        std::vector<std::string> fields;
        for (std::string field; stream >> field;)
            fields.push_back(field);
        // proc(5) numbers them from 1, with the id and the name as the first two.
        auto field = [&fields](std::size_t number) {return number - 3 < fields.size() ? fields[number - 3] : std::string("0");};
        const double processor_ticks = std::stod(field(14)) + std::stod(field(15));
        return ProcessStat{.state = field(3)[0], .parent = std::stoi(field(4)),
            .processor_time = std::chrono::duration<double>(processor_ticks / double(sysconf(_SC_CLK_TCK))),
            .start = std::stoull(field(22))};
    }
}
