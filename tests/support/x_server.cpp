/*
 * Starts Xvfb, which picks its own display and reports the number through a pipe, then starts
 * evilwm on that display and polls xdotool until the window manager answers. Every later call runs
 * xdotool or import against the display string set here, which DisplayVariable puts into each
 * tool's environment. The two RunningProgram members live as long as the object, and the
 * destructor stops the window manager before the server. Each failing tool call becomes a
 * std::runtime_error that carries the tool's error output.
 */
#include "tests/support/x_server.h"

#include <csignal>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace TestSupport
{
    namespace
    {
        // The tools are run by these absolute paths, so they must be installed at exactly these
        // places.
        const std::string xvfb = "/usr/bin/Xvfb", evilwm = "/usr/bin/evilwm", xdotool = "/usr/bin/xdotool", import = "/usr/bin/import";
        // The tools answer within milliseconds; the limit only stops a hung one on a very busy machine.
        constexpr int tool_timeout_seconds = 120;
        constexpr auto server_start_timeout = std::chrono::seconds(120);

        // Gives seconds as a decimal for xdotool's sleep command: 100 ms becomes "0.100000",
        // because std::to_string prints six decimals.
        [[nodiscard]] std::string Milliseconds(std::chrono::milliseconds duration)
        {
            return std::to_string(double(duration.count()) / 1000);
        }

        // Both ends of a pipe, closed when it goes; the read end is not inherited by children.
        struct Pipe
        {
            // -1 marks an end that is not open.
            int read_end = -1, write_end = -1;
            Pipe()
            {
                int fds[2];
                if (pipe(fds) != 0)
                    throw std::runtime_error("pipe failed");
                read_end = fds[0];
                write_end = fds[1];
                // Only the read end gets close-on-exec: the write end must stay open in Xvfb,
                // which is told its descriptor number on the command line.
                fcntl(read_end, F_SETFD, FD_CLOEXEC);
            }
            Pipe(const Pipe &) = delete;
            Pipe &operator=(const Pipe &) = delete;
            ~Pipe()
            {
                close(read_end);
                CloseWriteEnd();
            }
            void CloseWriteEnd()
            {
                // The guard lets the destructor run after an earlier CloseWriteEnd without closing
                // the descriptor twice.
                if (write_end >= 0)
                    close(write_end);
                write_end = -1;
            }
        };
    }

    XServer::XServer(ivec2 screen_size)
    {
        // With -displayfd the server picks the first free display itself and writes its number when it is ready.
        Pipe ready;
        std::string screen = std::to_string(screen_size.x) + "x" + std::to_string(screen_size.y) + "x24";
        // -noreset keeps the server from resetting when its last client disconnects; each program
        // gets its own log directory under the temporary dir.
        server.emplace(xvfb, std::vector<std::string>{"-displayfd", std::to_string(ready.write_end), "-screen", "0", screen,
            "-nolisten", "tcp", "-noreset"}, std::vector<std::string>{}, dir.Path() / "xvfb");
        // The parent's copy of the write end must go, or read would never see end of file if Xvfb
        // died, and the loop would wait for the whole timeout.
        ready.CloseWriteEnd();

        std::string number;
        auto deadline = std::chrono::steady_clock::now() + server_start_timeout;
        // The number may arrive in pieces, so reading continues until the trailing newline.
        while (number.empty() || number.back() != '\n')
        {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{ready.read_end, POLLIN, 0};
            // The wait is recomputed on each pass, so all reads together stay within one deadline;
            // poll timing out (0) or failing (-1) both throw.
            if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0)
                throw std::runtime_error("Xvfb did not report its display in time: " + server->Err());
            char buffer[32];
            ssize_t n = read(ready.read_end, buffer, sizeof buffer);
            if (n <= 0)
                throw std::runtime_error("Xvfb ended before reporting its display: " + server->Err());
            number.append(buffer, std::size_t(n));
        }
        // Drops the newline: "12\n" gives ":12".
        display = ":" + number.substr(0, number.size() - 1);

        // Xvfb has only its built-in fonts; evilwm asks for one to label windows with.
        window_manager.emplace(evilwm, std::vector<std::string>{"-bw", "0", "-fn", "fixed"}, std::vector<std::string>{DisplayVariable()},
            dir.Path() / "evilwm");
        // The window manager announces itself through the desktop properties of the root window, which xdotool reads.
        while (RunProgram(xdotool, {"get_desktop"}, {DisplayVariable()}, {.timeout_seconds = tool_timeout_seconds}).status != 0)
        {
            // A window manager that has exited would never answer, so its end is checked before
            // waiting again.
            if (window_manager->Ended())
                throw std::runtime_error("evilwm ended at start: " + window_manager->Err());
            // This reuses the deadline set for Xvfb, so the server start and the window manager
            // start share the same 120 seconds.
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("evilwm did not start in time");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    XServer::~XServer()
    {
        // The window manager stops first, then the server, and each gets up to 10 seconds; the
        // result of the wait is discarded.
        for (std::optional<RunningProgram> *program : {&window_manager, &server})
        {
            (*program)->Signal(SIGTERM);
            (void)(*program)->WaitForEnd(std::chrono::seconds(10));
        }
    }

    std::string XServer::XDoTool(const std::vector<std::string> &args) const
    {
        ChildResult result = RunProgram(xdotool, args, {DisplayVariable()}, {.timeout_seconds = tool_timeout_seconds});
        // A timeout, an end by signal and a nonzero status all count as failure.
        if (result.timed_out || !result.exited || result.status != 0)
        {
            std::string command;
            for (const std::string &arg : args)
                command += " " + arg;
            throw std::runtime_error("xdotool" + command + " failed (status " + std::to_string(result.status) + "): " + result.err);
        }
        return result.out;
    }

    std::string XServer::FindWindow(const std::string &title, std::chrono::milliseconds timeout, RunningProgram *shown_by) const
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true)
        {
            // Exit status 1 and no output while no window matches.
            ChildResult result = RunProgram(xdotool, {"search", "--onlyvisible", "--name", "^" + title + "$"}, {DisplayVariable()},
                {.timeout_seconds = tool_timeout_seconds});
            std::istringstream ids(result.out);
            std::string id;
            // When several windows match, only the first id printed is returned.
            if (result.exited && result.status == 0 && ids >> id)
                return id;
            const std::string missing = "no window titled \"" + title + "\"";
            if (shown_by)
            {
                // The end of the program is checked only after a search, so a window it showed
                // just before ending is still found.
                if (std::optional<ProgramEnd> end = shown_by->Ended())
                {
                    throw std::runtime_error(missing + ": the program ended with " + (end->exited ? "status " + std::to_string(end->status)
                        : "signal " + std::to_string(end->signal)) + "; its error stream: " + shown_by->Err());
                }
            }
            // The deadline is checked after a search, so even a zero timeout makes one attempt.
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error(missing + " appeared in time" + (shown_by ? "; the program's error stream: " + shown_by->Err() : ""));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    WindowGeometry XServer::Geometry(const std::string &window) const
    {
        // Lines such as "X=0", "WIDTH=1920".
        std::istringstream lines(XDoTool({"getwindowgeometry", "--shell", window}));
        WindowGeometry ret;
        // Counts the four wanted fields; output that lacks any of them fails below.
        int found = 0;
        for (std::string line; std::getline(lines, line);)
        {
            std::size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            std::string name = line.substr(0, equals);
            int *field = name == "X" ? &ret.position.x : name == "Y" ? &ret.position.y : name == "WIDTH" ? &ret.size.x
                : name == "HEIGHT" ? &ret.size.y : nullptr;
            if (field)
            {
                *field = std::stoi(line.substr(equals + 1));
                found++;
            }
        }
        if (found != 4)
            throw std::runtime_error("xdotool gave no geometry for the window " + window);
        return ret;
    }

    void XServer::MovePointer(ivec2 screen_position) const
    {
        // --sync makes xdotool wait until the pointer has actually moved.
        XDoTool({"mousemove", "--sync", std::to_string(screen_position.x), std::to_string(screen_position.y)});
    }

    void XServer::Click(int button, std::chrono::milliseconds hold) const
    {
        // Press, pause and release run in one xdotool process, so the hold is not stretched by
        // starting a second process.
        XDoTool({"mousedown", std::to_string(button), "sleep", Milliseconds(hold), "mouseup", std::to_string(button)});
    }

    void XServer::PressButton(int button) const
    {
        // The button stays down across calls until ReleaseButton.
        XDoTool({"mousedown", std::to_string(button)});
    }

    void XServer::ReleaseButton(int button) const
    {
        XDoTool({"mouseup", std::to_string(button)});
    }

    void XServer::PressKey(const std::string &key, std::chrono::milliseconds hold) const
    {
        XDoTool({"keydown", key, "sleep", Milliseconds(hold), "keyup", key});
    }

    void XServer::HoldKey(const std::string &key) const
    {
        XDoTool({"keydown", key});
    }

    void XServer::ReleaseKey(const std::string &key) const
    {
        XDoTool({"keyup", key});
    }

    std::string XServer::Screenshot() const
    {
        // Raw bytes: compressing a picture of the whole screen would take longer than taking it.
        ChildResult result = RunProgram(import, {"-window", "root", "-depth", "8", "rgb:-"}, {DisplayVariable()},
            {.timeout_seconds = tool_timeout_seconds});
        if (result.timed_out || !result.exited || result.status != 0)
            throw std::runtime_error("import failed to take a screenshot: " + result.err);
        return result.out;
    }
}
