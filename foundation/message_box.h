// MessageBox: modal SDL message boxes that fall back to the standard error stream.
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

namespace MessageBox
{
    enum class Type {info = 0, warning = 1, error = 2};

    void Show(Type type, const std::string &title, const std::string &text);
    void Show(const std::string &title, const std::string &text);

    // Returns the index of the chosen button, or -1 when the box was closed without one or could not be shown.
    int ShowWithButtons(Type type, const std::string &title, const std::string &text, const std::vector<std::string> &buttons);
    int ShowWithButtons(const std::string &title, const std::string &text, const std::vector<std::string> &buttons);

    // The window layer registers how to find the program's window, which becomes every box's parent.
    using ParentWindowFunc = SDL_Window *(*)();
    void SetParentWindowFunc(ParentWindowFunc func);
}
