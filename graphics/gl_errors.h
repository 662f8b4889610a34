// Graphics::CheckGlErrors: turns pending OpenGL errors into a recoverable error, once per frame.
#pragma once

namespace Graphics
{
    // Reads every pending error; raises "OpenGL error: " with their names and a full stop when there was any.
    void CheckGlErrors();
}
