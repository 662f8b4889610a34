// XServer: an X server of the test's own (Xvfb on a free display) with a small window manager, and a player's hands
// on it: xdotool moves the pointer, clicks and types, ImageMagick's `import` takes screenshots. Every call is bounded
// in time and raises std::runtime_error when a tool fails, so that a test fails instead of hanging.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/vector.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace TestSupport
{
    // A window's place on the screen, in screen pixels.
    struct WindowGeometry
    {
        ivec2 position;
        ivec2 size;

        [[nodiscard]] bool operator==(const WindowGeometry &) const = default;
    };

    class XServer
    {
        TempDir dir;
        std::optional<RunningProgram> server;
        std::string display; // Such as ":1".
        // Fullscreen is the window manager's work: without one, a program's fullscreen window keeps its windowed size.
        std::optional<RunningProgram> window_manager;

      public:
        // Starts Xvfb with one screen of `screen_size` at 24 bits, on the first free display, then evilwm without
        // window borders, and waits until the window manager runs.
        explicit XServer(ivec2 screen_size);
        XServer(const XServer &) = delete;
        XServer &operator=(const XServer &) = delete;
        ~XServer();

        // "DISPLAY=:N", for the environment of the programs that should show up on this server.
        [[nodiscard]] std::string DisplayVariable() const {return "DISPLAY=" + display;}

        // Runs xdotool with `args` and returns what it printed.
        std::string XDoTool(const std::vector<std::string> &args) const;

        // The first mapped window whose title is exactly `title`, waiting up to `timeout` for it to appear. With
        // `shown_by`, the program that should show it, the wait stops once that program has ended, and the error
        // says how it ended and what it wrote to its error stream.
        [[nodiscard]] std::string FindWindow(const std::string &title, std::chrono::milliseconds timeout,
            RunningProgram *shown_by = nullptr) const;
        [[nodiscard]] WindowGeometry Geometry(const std::string &window) const;

        void MovePointer(ivec2 screen_position) const;
        // Presses and releases a mouse button (1 left, 3 right), holding it for `hold` so that a program polling
        // once per frame sees the press and the release apart.
        void Click(int button, std::chrono::milliseconds hold = std::chrono::milliseconds(100)) const;
        void PressButton(int button) const;
        void ReleaseButton(int button) const;
        // Presses and releases a key, or a combination such as "alt+Return", in xdotool's key names.
        void PressKey(const std::string &key, std::chrono::milliseconds hold = std::chrono::milliseconds(100)) const;
        // Presses a key and keeps it down until ReleaseKey, such as a modifier that must still be down when a program
        // reads the key pressed with it, however long its frames take.
        void HoldKey(const std::string &key) const;
        void ReleaseKey(const std::string &key) const;

        // The whole screen: 3 bytes (R, G, B) a pixel, rows top first.
        [[nodiscard]] std::string Screenshot() const;
    };
}
