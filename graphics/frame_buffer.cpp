#include "graphics/frame_buffer.h"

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
}
