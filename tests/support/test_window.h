// The window settings of the program itself, for tests that need a real window and OpenGL context.
#pragma once

#include "interface/window.h"

namespace TestSupport
{
    // OpenGL 3.2 core, centred, resizable with a minimum of 480x270, adaptive vsync: what the program asks for.
    inline Interface::WindowSettings ProgramWindowSettings()
    {
        Interface::WindowSettings settings;
        settings.position = ivec2(Interface::WindowSettings::position_centered);
        settings.min_size = ivec2(480, 270);
        settings.gl_major = 3;
        settings.gl_minor = 2;
        settings.vsync = Interface::VSync::adaptive;
        return settings;
    }
}
