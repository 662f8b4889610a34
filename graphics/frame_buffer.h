// Graphics::FrameBuffer: an owned framebuffer that renders into a texture.
#pragma once

#include <cstddef>

#include "graphics/binding_cache.h"
#include "graphics/gl_name.h"

namespace Graphics
{
    // Move-only; a moved-from framebuffer holds 0, and binding or attaching to it does nothing.
    class FrameBuffer
    {
        GlName<BindingCache::DeleteFramebuffer> name;

      public:
        // Creates a framebuffer name; raises "Unable to create a framebuffer." when OpenGL gives none.
        FrameBuffer();
        // Holds no framebuffer.
        explicit FrameBuffer(std::nullptr_t) {}

        [[nodiscard]] GLuint GetName() const {return name.Get();}

        // Makes `texture` the colour attachment; the draw framebuffer bound before stays bound.
        void AttachTexture(GLuint texture);
        // Binds it as the draw framebuffer.
        void Bind() const;
    };
}
