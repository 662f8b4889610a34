// Graphics::DummyVertexArray: the one vertex array object kept bound for the whole run, since the core profile
// draws nothing without one; the vertex buffers set their attributes on it as they draw.
#pragma once

#include "graphics/gl_name.h"

namespace Graphics
{
    namespace Detail
    {
        void DeleteVertexArray(GLuint vertex_array);
    }

    class DummyVertexArray
    {
        GlName<Detail::DeleteVertexArray> name;

      public:
        // Generates and binds it; raises "Unable to create a dummy vertex array object." when OpenGL gives no name.
        // Nothing unbinds it later.
        DummyVertexArray();

        [[nodiscard]] GLuint GetName() const {return name.Get();}
    };
}
