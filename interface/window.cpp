/*
 * Creates and holds the program's one SDL window and its OpenGL context. The constructor publishes
 * the shared Data through a weak pointer, so Get and GetHandleOrNull find it while any handle
 * lives and find nothing once the last handle goes. Destroying Data then deletes the context,
 * destroys the window and quits SDL, but only if creation finished. Creation sets the GL
 * attributes first, then makes the window, display mode, context, swap interval and fullscreen
 * mode, and undoes the finished steps if a later one raises. SetVSync and SetFullscreenMode store
 * only what SDL accepted.
 */
#include "interface/window.h"

#include <initializer_list>
#include <utility>

#include <SDL2/SDL.h>

#include "foundation/error.h"
#include "foundation/message_box.h"
#include "interface/cglbind.h"

namespace Interface
{
    namespace
    {
        // The window being created or alive; empty otherwise.
        std::weak_ptr<Window::Data> current_window;

        // Appended to both the window error and the context error.
        constexpr const char *creation_advice =
            "\nIf you have several video cards, change your video driver settings\n"
            "to make it use the best available video card for this application.\n"
            "If it doesn't help, try updating your video card driver.\n"
            "If it doesn't help as well, your video card is probably too old to run this application.";

        void SetGlAttributes(const WindowSettings &settings)
        {
            // If either number is nonzero, both are set, so 3 and 0 asks for 3.0; with both 0, SDL
            // chooses the version.
            if (settings.gl_major || settings.gl_minor)
            {
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, settings.gl_major);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gl_minor);
            }

            switch (settings.gl_profile)
            {
                case GlProfile::core:          SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE); break;
                case GlProfile::compatibility: SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY); break;
                case GlProfile::es:            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES); break;
            }

            // With any, the attribute keeps SDL's default; enabled writes 1 and disabled writes 0.
            if (settings.hw_accelerated != HwAcceleration::any)
                SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, settings.hw_accelerated == HwAcceleration::enabled);

            // A value of 0 or 1 leaves multisampling off; 4 asks for one multisample buffer with 4
            // samples.
            if (settings.msaa > 1)
            {
                SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
                SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.msaa);
            }

            const std::pair<SDL_GLattr, int> bits[] = {
                {SDL_GL_RED_SIZE, settings.color_bits_r},
                {SDL_GL_GREEN_SIZE, settings.color_bits_g},
                {SDL_GL_BLUE_SIZE, settings.color_bits_b},
                {SDL_GL_ALPHA_SIZE, settings.color_bits_a},
                {SDL_GL_DEPTH_SIZE, settings.depth_bits},
                {SDL_GL_STENCIL_SIZE, settings.stencil_bits},
            };
            // A size of 0 keeps SDL's default for that buffer.
            for (auto [attribute, value] : bits)
            {
                if (value)
                    SDL_GL_SetAttribute(attribute, value);
            }

            // Written even when both options are off, in which case the value is 0.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS,
                (settings.gl_debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0) | (settings.forward_compatibility ? SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG : 0));
        }

        // Gives the window the display mode it will use in exclusive fullscreen, when one can be found.
        void SetFullscreenDisplayMode(SDL_Window *window, int display, bool resizable, ivec2 size)
        {
            SDL_DisplayMode mode{};
            bool found = false;
            // A fixed-size window first asks for the display mode closest to its own size. A
            // resizable window, or one with no close mode, takes the desktop mode.
            if (!resizable)
            {
                SDL_DisplayMode wanted{};
                wanted.w = size.x;
                wanted.h = size.y;
                found = SDL_GetClosestDisplayMode(display, &wanted, &mode) != nullptr;
            }
            if (!found)
                found = SDL_GetDesktopDisplayMode(display, &mode) == 0;
            // If neither lookup succeeds, the window's display mode is left to SDL.
            if (found)
                SDL_SetWindowDisplayMode(window, &mode);
        }
    }

    std::string WindowSettings::Describe() const
    {
        std::string ret;
        // For example, gl_major 3 and gl_minor 0 give "OpenGL 3.0".
        if (gl_major || gl_minor)
            ret = Str("OpenGL ", gl_major, ".", gl_minor);
        else
            ret = "Any OpenGL version";

        switch (gl_profile)
        {
            case GlProfile::core:          ret += " (core)"; break;
            case GlProfile::compatibility: ret += " (compatibility)"; break;
            case GlProfile::es:            ret += " ES"; break;
        }

        if (gl_debug)
            ret += ", debug mode";
        if (forward_compatibility)
            ret += ", forward compatibility enabled";
        if (hw_accelerated == HwAcceleration::enabled)
            ret += ", hardware acceleration enabled";
        else if (hw_accelerated == HwAcceleration::disabled)
            ret += ", hardware acceleration disabled";
        if (msaa > 1)
            ret += Str(", ", msaa, "x MSAA");

        if (color_bits_r || color_bits_g || color_bits_b || color_bits_a || depth_bits || stencil_bits)
        {
            ret += ", bits per pixel:";
            const std::pair<const char *, int> bits[] = {
                {" r=", color_bits_r}, {" g=", color_bits_g}, {" b=", color_bits_b},
                {" a=", color_bits_a}, {" depth=", depth_bits}, {" stencil=", stencil_bits},
            };
            for (auto [label, value] : bits)
            {
                if (value)
                    ret += Str(label, value);
            }
        }
        return ret;
    }

    Window::Data::~Data()
    {
        // When creation raised, the constructor's catch has already released everything and
        // created is still false, so nothing is released twice.
        if (!created)
            return;
        // Releases in reverse order of creation: the context before its window, and SDL last.
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    Window::Window(std::string title, ivec2 size, FullscreenMode mode, const WindowSettings &settings)
    {
        // Exists reads the weak pointer, so a second window is refused only while a handle to the
        // first is alive.
        if (Exists())
            Error("Attempt to create multiple windows.");

        data = std::make_shared<Data>();
        // Published before SDL starts, so a nested creation is refused. Until the window exists,
        // GetHandleOrNull gives message boxes a null parent.
        current_window = data;
        MessageBox::SetParentWindowFunc(GetHandleOrNull);

        bool sdl_initialized = false;
        try
        {
            if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
                Error("Unable to initialize SDL.\nMessage: ", SDL_GetError());
            sdl_initialized = true;

            ivec2 position = settings.position;
            // The special positions carry the display number in their low bits: centred on display
            // 1 becomes 0x2FFF0001.
            if (position == ivec2(WindowSettings::position_undefined) || position == ivec2(WindowSettings::position_centered))
                position = ivec2(position.x | settings.display, position.y | settings.display);

            // GL attributes must be set before SDL_CreateWindow, which chooses the window's pixel
            // format from them.
            SetGlAttributes(settings);

            bool resizable = !settings.fixed_size;
            data->window = SDL_CreateWindow(title.c_str(), position.x, position.y, size.x, size.y,
                SDL_WINDOW_OPENGL | (resizable ? SDL_WINDOW_RESIZABLE : 0));
            if (!data->window)
                Error("Unable to create a window with following properties:\n", settings.Describe(), creation_advice);

            SetFullscreenDisplayMode(data->window, settings.display, resizable, size);

            data->context = SDL_GL_CreateContext(data->window);
            if (!data->context)
                Error("Unable to create an OpenGL context with following properties:\n", settings.Describe(), creation_advice);

            if (settings.min_size != ivec2(0))
                SDL_SetWindowMinimumSize(data->window, settings.min_size.x, settings.min_size.y);

            // SDL_GL_CreateContext made the new context current, and the swap interval applies to
            // the current context.
            SetVSync(settings.vsync);

            data->resizable = resizable;
            data->title = std::move(title);

            if (mode != FullscreenMode::windowed)
                SetFullscreenMode(mode);

            // Read back after the fullscreen change, which can give a size other than the one
            // asked for.
            SDL_GetWindowSize(data->window, &data->size.x, &data->size.y);

            // Loads the GL functions through SDL, which needs the context created above to be
            // current.
            cglbind::LoadPrimaryFunctions(SDL_GL_GetProcAddress, true);

            // One zeroed entry for each button index, 0 to 547.
            data->input_times.assign(InputButton::table_size, InputTimes{});
        }
        catch (...)
        {
            // Undoes the finished steps in reverse order. Resetting data drops the only owner, so
            // the weak pointer expires and Exists is false again before rethrowing.
            if (data->context)
                SDL_GL_DeleteContext(data->context);
            if (data->window)
                SDL_DestroyWindow(data->window);
            if (sdl_initialized)
                SDL_Quit();
            data.reset();
            throw;
        }

        // Set last, so only now does the Data destructor take over the releasing.
        data->created = true;
    }

    bool Window::Exists()
    {
        return !current_window.expired();
    }

    Window Window::Get()
    {
        std::shared_ptr<Data> current = current_window.lock();
        if (!current)
            Error("Attempt to use the window before it was created.");
        // The new handle shares ownership with every other handle.
        return Window(std::move(current));
    }

    SDL_Window *Window::GetHandleOrNull()
    {
        std::shared_ptr<Data> current = current_window.lock();
        return current ? current->window : nullptr;
    }

    void Window::SetTitle(std::string new_title)
    {
        // A title equal to the current one makes no SDL call.
        if (new_title == data->title)
            return;
        SDL_SetWindowTitle(data->window, new_title.c_str());
        data->title = std::move(new_title);
    }

    void Window::SetVSync(VSync mode)
    {
        // Stores the first mode whose swap interval SDL accepts.
        auto obtain_first_of = [&](std::initializer_list<VSync> modes)
        {
            for (VSync candidate : modes)
            {
                // SDL's swap intervals: -1 for adaptive, 1 for synced, 0 for none.
                int interval = candidate == VSync::adaptive ? -1 : candidate == VSync::enabled ? 1 : 0;
                if (SDL_GL_SetSwapInterval(interval) == 0)
                {
                    data->vsync_mode = int(candidate);
                    return;
                }
            }
            data->vsync_mode = vsync_unknown;
        };

        switch (mode)
        {
            // For example, if adaptive is refused and interval 1 is accepted, enabled is stored.
            case VSync::adaptive: obtain_first_of({VSync::adaptive, VSync::enabled, VSync::disabled}); return;
            case VSync::enabled:  obtain_first_of({VSync::enabled, VSync::disabled}); return;
            case VSync::disabled: obtain_first_of({VSync::disabled, VSync::enabled}); return;
        }
        // Reached only for a value outside the three enumerators.
        data->vsync_mode = vsync_unknown;
    }

    void Window::SetFullscreenMode(FullscreenMode mode)
    {
        if (mode == FullscreenMode::desktop && !data->resizable)
            mode = FullscreenMode::fullscreen;

        // Windowed keeps flags at 0, which leaves fullscreen.
        Uint32 flags = 0;
        if (mode == FullscreenMode::desktop)
            flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
        else if (mode == FullscreenMode::fullscreen)
            flags = SDL_WINDOW_FULLSCREEN;

        // On refusal, the stored mode stays as it was.
        if (SDL_SetWindowFullscreen(data->window, flags) == 0)
            data->fullscreen_mode = mode;
    }

    void Window::SwapBuffers()
    {
        // Counted before the swap, so the counter includes the frame being shown.
        data->frame_counter++;
        SDL_GL_SwapWindow(data->window);
    }

    void Window::HideCursor(bool hide)
    {
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    }

    void Window::SetRelativeMouseMode(bool on)
    {
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }
}
