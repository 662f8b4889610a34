// Graphics::VertexBuffer: an owned OpenGL buffer of vertices of one type, drawn as triangles.
#pragma once

#include <span>

#include "graphics/binding_cache.h"
#include "graphics/gl_name.h"
#include "graphics/vertex_layout.h"

namespace Graphics
{
    namespace Detail
    {
        // Points the attribute arrays at `buffer` unless they already are; buffer 0 disables them all.
        void BindAttributes(GLuint buffer, std::span<const VertexAttribute> attributes, int stride);
    }

    // Move-only; a moved-from or default-made buffer holds 0, and drawing it does nothing.
    template <VertexType V>
    class VertexBuffer
    {
        GlName<BindingCache::DeleteBuffer> name;
        int count = 0;

      public:
        VertexBuffer() = default;

        // Room for `count` vertices, filled from `data` when it is not null; raises "Unable to create a vertex buffer."
        VertexBuffer(int count, const V *data, GLenum usage)
            : name(GenerateName(glGenBuffers, "Unable to create a vertex buffer.")), count(count)
        {
            BindingCache::BindArrayBuffer(name.Get());
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * GLsizeiptr(sizeof(V)), data, usage);
        }

        [[nodiscard]] GLuint GetName() const {return name.Get();}
        [[nodiscard]] int GetCount() const {return count;}

        void BindAttributes() const
        {
            static_assert(AttributesFit<V>(), "Every attribute must be 2 to 4 floats inside the vertex.");
            static constexpr auto attributes = V::Attributes();
            Detail::BindAttributes(name.Get(), attributes, int(sizeof(V)));
        }

        // Draws the first `vertices` vertices as triangles.
        void Draw(int vertices) const
        {
            if (!name.Get())
                return;
            BindAttributes();
            glDrawArrays(GL_TRIANGLES, 0, vertices);
        }
    };
}
