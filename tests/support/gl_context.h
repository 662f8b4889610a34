// A real window with an OpenGL 3.2 core context for graphics tests, with the state the program sets up at start.
#pragma once

#include <vector>

#include "graphics/binding_cache.h"
#include "interface/window.h"
#include "tests/support/test_window.h"

namespace TestSupport
{
    class GlContext
    {
      public:
        Interface::Window window;

        explicit GlContext(ivec2 size = ivec2(480, 270))
            : window("Test", size, Interface::FullscreenMode::windowed, ProgramWindowSettings())
        {
            // A new context has nothing bound, whatever an earlier one in this process had.
            Graphics::BindingCache::Current() = {};
            // The core profile draws only with a vertex array bound, like the program's dummy one.
            glGenVertexArrays(1, &vertex_array);
            glBindVertexArray(vertex_array);
        }
        GlContext(const GlContext &) = delete;
        GlContext &operator=(const GlContext &) = delete;
        ~GlContext()
        {
            glDeleteVertexArrays(1, &vertex_array);
        }

        // The RGBA bytes of the rectangle at `pos` (from the bottom left) of the bound read framebuffer.
        static std::vector<unsigned char> ReadPixels(ivec2 pos, ivec2 size)
        {
            std::vector<unsigned char> ret(std::size_t(size.x) * std::size_t(size.y) * 4);
            glReadPixels(pos.x, pos.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, ret.data());
            return ret;
        }

      private:
        GLuint vertex_array = 0;
    };
}
