#include "levelcheck/child_processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "foundation/error.h"

namespace LevelCheck
{
    namespace
    {
        struct CloseFile
        {
            void operator()(std::FILE *file) const {std::fclose(file);}
        };
        using File = std::unique_ptr<std::FILE, CloseFile>;

        enum ChildStatus {part_done = 0, part_failed = 1};

        [[noreturn]] void RunChild(std::FILE *out, int index, const std::function<std::string(int)> &part)
        {
            int status = part_done;
            std::string text;
            try
            {
                text = part(index);
            }
            catch (const std::exception &e)
            {
                text = e.what();
                status = part_failed;
            }
            const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
            // Without the parent's exit handlers, which would tear down what the parent still uses.
            _exit(written ? status : part_failed);
        }

        [[nodiscard]] std::string ReadAll(std::FILE *file)
        {
            std::string text;
            std::rewind(file);
            char buffer[4096];
            for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                text.append(buffer, count);
            return text;
        }
    }

    std::vector<std::string> RunInChildProcesses(int count, const std::function<std::string(int index)> &part)
    {
        std::vector<File> outputs;
        std::vector<pid_t> children;
        std::string failure;
        for (int index = 0; index < count; index++)
        {
            File out(std::tmpfile());
            if (!out)
            {
                failure = Str("Unable to make a temporary file for a search process: ", std::strerror(errno));
                break;
            }
            // Nothing buffered may be written twice, by the parent and by a child.
            std::fflush(nullptr);
            const pid_t child = fork();
            if (child < 0)
            {
                failure = Str("Unable to start a search process: ", std::strerror(errno));
                break;
            }
            if (child == 0)
                RunChild(out.get(), index, part);
            outputs.push_back(std::move(out));
            children.push_back(child);
        }

        std::vector<std::string> texts;
        for (std::size_t i = 0; i < children.size(); i++)
        {
            int status = 0;
            while (waitpid(children[i], &status, 0) < 0 && errno == EINTR)
                continue;
            std::string text = ReadAll(outputs[i].get());
            if (!failure.empty())
                continue;
            if (WIFSIGNALED(status))
                failure = Str("A search process ended with signal ", WTERMSIG(status), ".");
            else if (WEXITSTATUS(status) != part_done)
                failure = text.empty() ? Str("A search process failed.") : text;
            texts.push_back(std::move(text));
        }
        if (!failure.empty())
            Error(failure);
        return texts;
    }
}
