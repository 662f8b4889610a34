/*
 * Each function reads and updates the one record that Current returns and calls OpenGL only when
 * the requested state differs from what it holds. Deletions first clear any field that names the
 * deleted object. A name that OpenGL reuses later then still gets a real bind.
 */
#include "graphics/binding_cache.h"

namespace Graphics
{
    BindingCache &BindingCache::Current()
    {
        // A function-local static, made on first use with every field zero.
        static BindingCache cache;
        return cache;
    }

    void BindingCache::BindProgram(GLuint program)
    {
        BindingCache &cache = Current();
        // Zero is dropped here, so no call through this function ever unbinds a program.
        if (program == 0 || program == cache.program)
            return;
        glUseProgram(program);
        cache.program = program;
    }

    void BindingCache::BindArrayBuffer(GLuint buffer)
    {
        BindingCache &cache = Current();
        if (buffer == cache.array_buffer)
            return;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        cache.array_buffer = buffer;
        // Any real change of array buffer resets the record of which buffer's attribute pointers
        // are set.
        cache.attribute_layout_buffer = 0;
    }

    void BindingCache::ActivateTextureUnit(int unit)
    {
        BindingCache &cache = Current();
        if (unit == cache.active_texture_unit)
            return;
        // Units are counted from 0 and passed on as offsets from GL_TEXTURE0.
        glActiveTexture(GL_TEXTURE0 + unit);
        cache.active_texture_unit = unit;
    }

    void BindingCache::BindDrawFramebuffer(GLuint framebuffer)
    {
        BindingCache &cache = Current();
        if (framebuffer == 0 || framebuffer == cache.draw_framebuffer)
            return;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        cache.draw_framebuffer = framebuffer;
    }

    void BindingCache::BindDefaultFramebuffer()
    {
        BindingCache &cache = Current();
        if (cache.draw_framebuffer == 0)
            return;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        cache.draw_framebuffer = 0;
    }

    void BindingCache::SetEnabledAttributeArrays(int count)
    {
        BindingCache &cache = Current();
        // The count moves one step at a time: from 3 down to 1 disables array 2, then array 1;
        // from 3 up to 4 enables array 3.
        while (cache.enabled_attribute_arrays < count)
            glEnableVertexAttribArray(cache.enabled_attribute_arrays++);
        while (cache.enabled_attribute_arrays > count)
            glDisableVertexAttribArray(--cache.enabled_attribute_arrays);
    }

    void BindingCache::DeleteProgram(GLuint program)
    {
        BindingCache &cache = Current();
        if (program == cache.program)
        {
            // Unbinding first lets OpenGL delete a program that is in use right away, and a later
            // program with the same name is bound afresh.
            glUseProgram(0);
            cache.program = 0;
        }
        glDeleteProgram(program);
    }

    void BindingCache::DeleteBuffer(GLuint buffer)
    {
        BindingCache &cache = Current();
        if (buffer == cache.array_buffer)
        {
            // The attribute layout is forgotten too, since it was set up from this buffer.
            cache.array_buffer = 0;
            cache.attribute_layout_buffer = 0;
        }
        glDeleteBuffers(1, &buffer);
    }

    void BindingCache::DeleteFramebuffer(GLuint framebuffer)
    {
        BindingCache &cache = Current();
        if (framebuffer == cache.draw_framebuffer)
            cache.draw_framebuffer = 0;
        glDeleteFramebuffers(1, &framebuffer);
    }
}
