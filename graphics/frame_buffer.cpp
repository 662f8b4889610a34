/*
 * Owns one OpenGL framebuffer: it creates the name, attaches a texture as the only colour target,
 * binds it for drawing and reads back what was drawn. Attaching puts the earlier draw binding back
 * afterwards, and reading leaves the read binding at 0, so both can run between another target's
 * draw calls.
 */
#include "graphics/frame_buffer.h"

#include <algorithm>
#include <cstddef>

namespace Graphics
{
    FrameBuffer::FrameBuffer() : name(GenerateName(glGenFramebuffers, "Unable to create a framebuffer.")) {}

    void FrameBuffer::AttachTexture(GLuint texture)
    {
        if (!name.Get())
            return;
        GLuint previous = BindingCache::Current().draw_framebuffer;
        BindingCache::BindDrawFramebuffer(name.Get());
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        // Rebinds only when the cache shows a change; a previous value of 0 is the window's own
        // framebuffer, which has its own bind call.
        if (BindingCache::Current().draw_framebuffer != previous)
        {
            if (previous)
                BindingCache::BindDrawFramebuffer(previous);
            else
                BindingCache::BindDefaultFramebuffer();
        }
    }

    void FrameBuffer::Bind() const
    {
        BindingCache::BindDrawFramebuffer(name.Get());
    }

    Image FrameBuffer::ReadPixels(ivec2 size) const
    {
        Image ret(size);
        if (!name.Get())
            return ret;
        // The read binding is not cached: it is only ever set here, and put back at once.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, name.Get());
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, ret.pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // OpenGL counts rows from the bottom; an image from the top.
        const auto row = [&](int y) {return ret.pixels.begin() + std::ptrdiff_t(y) * size.x;};
        // Swaps rows in pairs toward the middle: with a height of 3, rows 0 and 2 swap and row 1
        // stays; a height of 0 or 1 skips the loop.
        for (int top = 0, bottom = size.y - 1; top < bottom; top++, bottom--)
            std::swap_ranges(row(top), row(top + 1), row(bottom));
        return ret;
    }
}
