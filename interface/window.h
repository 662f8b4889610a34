// Interface::Window: the program's one SDL window with its OpenGL context, event pump and input table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/vector.h"
#include "interface/input.h"

struct SDL_Window;

namespace Interface
{
    enum class GlProfile {core = 0, compatibility = 1, es = 2};
    enum class VSync {enabled = 0, disabled = 1, adaptive = 2};
    enum class HwAcceleration {enabled = 0, disabled = 1, any = 2};
    enum class FullscreenMode {windowed = 0, fullscreen = 1, desktop = 2};

    // Stored as the window's swap mode when no swap interval could be set.
    inline constexpr int vsync_unknown = 3;

    // How the window and its context are requested; a number 0 keeps SDL's default.
    struct WindowSettings
    {
        static constexpr int position_undefined = 0x1FFF0000, position_centered = 0x2FFF0000;

        ivec2 position = ivec2(position_undefined);
        ivec2 min_size = ivec2(0); // (0, 0) = none.
        bool fixed_size = false;
        int display = 0; // Used for centred or undefined positions and for the display mode.
        int gl_major = 0, gl_minor = 0; // Both 0 = any version.
        GlProfile gl_profile = GlProfile::core;
        bool gl_debug = false;
        VSync vsync = VSync::enabled;
        HwAcceleration hw_accelerated = HwAcceleration::any;
        bool forward_compatibility = false;
        int msaa = 0; // Above 1 turns multisampling on.
        int color_bits_r = 0, color_bits_g = 0, color_bits_b = 0, color_bits_a = 0;
        int depth_bits = 0, stencil_bits = 0;

        // The one-line description used in the creation errors, e.g. "OpenGL 3.2 (core)".
        [[nodiscard]] std::string Describe() const;
    };

    class Window
    {
      public:
        struct Data
        {
            SDL_Window *window = nullptr;
            void *context = nullptr; // SDL_GLContext.
            std::string title;
            ivec2 size = ivec2(0);
            int vsync_mode = vsync_unknown;
            bool resizable = false;
            FullscreenMode fullscreen_mode = FullscreenMode::windowed;
            std::uint64_t tick_counter = 1; // Raised by every event pump.
            std::uint64_t frame_counter = 1; // Raised by every buffer swap.
            std::uint64_t resize_tick = 2; // So the first tick reports a resize.
            std::uint64_t exit_tick = 0; // Tick of the last close or quit event.
            std::string text_input;
            ivec2 mouse_pos = ivec2(0);
            ivec2 mouse_movement = ivec2(0);
            bool keyboard_focus = false, mouse_focus = false;
            std::vector<InputTimes> input_times; // Indexed by `InputButton`.
            std::vector<std::string> dropped_files, dropped_texts;
            bool created = false;

            Data() = default;
            Data(const Data &) = delete;
            Data &operator=(const Data &) = delete;
            ~Data();
        };

        // Creates the window; raises when another window exists or when any creation step fails, undoing the others.
        Window(std::string title, ivec2 size, FullscreenMode mode, const WindowSettings &settings);

        [[nodiscard]] static bool Exists();
        // Another handle to the one window. Handles share ownership: the window, its OpenGL context and SDL stay alive
        // while any handle does, so keep one only as long as you use the window. Raises "Attempt to use the window
        // before it was created." when there is none.
        [[nodiscard]] static Window Get();
        // The parent of the message boxes; null without a window.
        [[nodiscard]] static SDL_Window *GetHandleOrNull();

        [[nodiscard]] SDL_Window *GetHandle() const {return data->window;}
        [[nodiscard]] void *GetContext() const {return data->context;}

        [[nodiscard]] const std::string &GetTitle() const {return data->title;}
        void SetTitle(std::string new_title);

        [[nodiscard]] ivec2 GetSize() const {return data->size;}
        [[nodiscard]] bool IsResizable() const {return data->resizable;}

        // The swap mode obtained: an `Interface::VSync` value, or `vsync_unknown`.
        [[nodiscard]] int GetVSyncMode() const {return data->vsync_mode;}
        // Tries the requested swap interval, then the fallbacks; stores what was obtained.
        void SetVSync(VSync mode);

        [[nodiscard]] FullscreenMode GetFullscreenMode() const {return data->fullscreen_mode;}
        // Desktop fullscreen becomes exclusive fullscreen for a fixed-size window; a refusal by SDL changes nothing.
        void SetFullscreenMode(FullscreenMode mode);

        void SwapBuffers();
        [[nodiscard]] std::uint64_t GetFrameCounter() const {return data->frame_counter;}

        void HideCursor(bool hide);
        void SetRelativeMouseMode(bool on);

        // Advances the tick counter and records this tick's events in the input table.
        void ProcessEvents(const EventHooks &hooks);
        [[nodiscard]] std::uint64_t GetTickCounter() const {return data->tick_counter;}
        // True in the first tick too, so the first tick sizes everything.
        [[nodiscard]] bool Resized() const {return data->resize_tick == data->tick_counter;}
        // A close or quit event came in this tick.
        [[nodiscard]] bool ExitRequested() const {return data->exit_tick == data->tick_counter;}
        // All zeros for an index outside 1-547.
        [[nodiscard]] InputTimes GetInputTimes(int index) const;
        [[nodiscard]] ivec2 GetMousePos() const {return data->mouse_pos;}
        // Relative motion summed over this tick.
        [[nodiscard]] ivec2 GetMouseMovement() const {return data->mouse_movement;}
        // UTF-8 text typed in this tick.
        [[nodiscard]] const std::string &GetTextInput() const {return data->text_input;}
        [[nodiscard]] const std::vector<std::string> &GetDroppedFiles() const {return data->dropped_files;}
        [[nodiscard]] const std::vector<std::string> &GetDroppedTexts() const {return data->dropped_texts;}
        [[nodiscard]] bool HasKeyboardFocus() const {return data->keyboard_focus;}
        [[nodiscard]] bool HasMouseFocus() const {return data->mouse_focus;}

      private:
        explicit Window(std::shared_ptr<Data> data) : data(std::move(data)) {}

        std::shared_ptr<Data> data;
    };
}
