#include "levelcheck/child_processes.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/error.h"

extern char **environ;

namespace LevelCheck
{
    namespace
    {
        struct CloseFile
        {
            void operator()(std::FILE *file) const {std::fclose(file);}
        };
        using File = std::unique_ptr<std::FILE, CloseFile>;

        struct SpawnActions
        {
            posix_spawn_file_actions_t actions;
            SpawnActions() {posix_spawn_file_actions_init(&actions);}
            SpawnActions(const SpawnActions &) = delete;
            SpawnActions &operator=(const SpawnActions &) = delete;
            ~SpawnActions() {posix_spawn_file_actions_destroy(&actions);}
        };

        // Starts `program` with `arguments`, its standard output written to `out`, its process id in `child`. 0, or the
        // number of the error that kept it from starting.
        [[nodiscard]] int Start(const std::string &program, const std::vector<std::string> &arguments, std::FILE *out, pid_t &child)
        {
            std::vector<std::string> words = {program};
            words.insert(words.end(), arguments.begin(), arguments.end());
            std::vector<char *> argv;
            for (std::string &word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            SpawnActions spawn;
            if (const int error = posix_spawn_file_actions_adddup2(&spawn.actions, fileno(out), STDOUT_FILENO))
                return error;
            return posix_spawn(&child, program.c_str(), &spawn.actions, nullptr, argv.data(), environ);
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

    std::vector<std::string> RunChildProcesses(const std::string &program, const std::vector<std::vector<std::string>> &arguments,
        const std::string &what)
    {
        const std::size_t count = arguments.size();
        // A file rather than a pipe each, so that no child waits for the parent to read while it waits for another.
        std::vector<File> outputs;
        std::vector<pid_t> children;
        std::string failure;
        for (std::size_t i = 0; i < count && failure.empty(); i++)
        {
            File out(std::tmpfile());
            pid_t child = -1;
            const int error = out ? Start(program, arguments[i], out.get(), child) : errno;
            if (error != 0)
            {
                failure = Str("Unable to start the ", what, " ", i + 1, " of ", count, ": ", std::strerror(error), ".");
                break;
            }
            outputs.push_back(std::move(out));
            children.push_back(child);
        }

        std::vector<std::string> texts;
        for (std::size_t i = 0; i < children.size(); i++)
        {
            int status = 0;
            while (waitpid(children[i], &status, 0) < 0 && errno == EINTR)
                continue;
            if (!failure.empty())
                continue;
            if (WIFSIGNALED(status))
                failure = Str("The ", what, " ", i + 1, " of ", count, " ended by signal ", WTERMSIG(status), " (", strsignal(WTERMSIG(status)), ").");
            else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failure = Str("The ", what, " ", i + 1, " of ", count, " failed with status ", WEXITSTATUS(status), ".");
            texts.push_back(ReadAll(outputs[i].get()));
        }
        if (!failure.empty())
            Error(failure);
        return texts;
    }
}
