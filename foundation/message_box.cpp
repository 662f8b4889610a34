#include "foundation/message_box.h"

#include <cstdio>

#include <SDL2/SDL_messagebox.h>

namespace MessageBox
{
    namespace
    {
        ParentWindowFunc parent_window_func = nullptr;

        SDL_Window *ParentWindow()
        {
            return parent_window_func ? parent_window_func() : nullptr;
        }

        // The fallback when no box can be shown. It goes through the C library's stream, which exists from the
        // process's start: a start-up failure can reach here from a static initialiser that runs before any has
        // constructed `std::cerr`. Standard error is unbuffered, and `std::cerr` writes through to it, so texts from
        // both keep their order.
        void PrintToStandardError(const std::string &text)
        {
            std::fwrite(text.data(), 1, text.size(), stderr);
        }

        Uint32 TypeFlag(Type type)
        {
            switch (type)
            {
              case Type::error:
                return SDL_MESSAGEBOX_ERROR;
              case Type::warning:
                return SDL_MESSAGEBOX_WARNING;
              default:
                return SDL_MESSAGEBOX_INFORMATION;
            }
        }
    }

    void SetParentWindowFunc(ParentWindowFunc func)
    {
        parent_window_func = func;
    }

    void Show(Type type, const std::string &title, const std::string &text)
    {
        if (SDL_ShowSimpleMessageBox(TypeFlag(type), title.c_str(), text.c_str(), ParentWindow()) != 0)
            PrintToStandardError("Unable to show a message box! Printing the content instead:\n### " + title + " ###\n" + text + "\n");
    }

    void Show(const std::string &title, const std::string &text)
    {
        Show(Type::info, title, text);
    }

    int ShowWithButtons(Type type, const std::string &title, const std::string &text, const std::vector<std::string> &buttons)
    {
        if (buttons.empty())
        {
            Show(type, title, text);
            return 0;
        }

        std::vector<SDL_MessageBoxButtonData> button_data;
        for (int i = 0; i < int(buttons.size()); i++)
            button_data.push_back({.flags = 0, .buttonid = i, .text = buttons[i].c_str()});

        SDL_MessageBoxData data{
            .flags = TypeFlag(type),
            .window = ParentWindow(),
            .title = title.c_str(),
            .message = text.c_str(),
            .numbuttons = int(button_data.size()),
            .buttons = button_data.data(),
            .colorScheme = nullptr,
        };

        int result = -1;
        if (SDL_ShowMessageBox(&data, &result) != 0)
        {
            std::string fallback = "Unable to show a message box!\n" + title + "\n" + text + "\n";
            for (const std::string &label : buttons)
                fallback += " [" + label + "]";
            PrintToStandardError(fallback + "\n");
            return -1;
        }
        return result;
    }

    int ShowWithButtons(const std::string &title, const std::string &text, const std::vector<std::string> &buttons)
    {
        return ShowWithButtons(Type::info, title, text, buttons);
    }
}
