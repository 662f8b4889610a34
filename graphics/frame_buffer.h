// Graphics::FrameBuffer: an owned framebuffer that renders into a texture.
#pragma once

#include <cstddef>

#include "foundation/vector.h"
#include "graphics/binding_cache.h"
#include "graphics/gl_name.h"
#include "graphics/image.h"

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
        // What was drawn into the rectangle of `size` at the lower-left corner of the attachment, as an image (top row
        // first); all zero for a framebuffer that holds none. The bound framebuffers stay bound.
        [[nodiscard]] Image ReadPixels(ivec2 size) const;
    };
}
