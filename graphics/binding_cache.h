// Graphics::BindingCache: what is bound in OpenGL right now, so that no redundant bind call reaches the driver.
#pragma once

#include "interface/cglbind.h"

namespace Graphics
{
    // One process-wide record, all zero at start like a new context. It is every bind's only way in, so it stays
    // true; the deletions below keep it from naming deleted objects. Only the context's thread may touch it.
    struct BindingCache
    {
        GLuint draw_framebuffer = 0; // 0 = the window's framebuffer.
        GLuint attribute_layout_buffer = 0; // The vertex buffer whose attribute pointers are set; 0 = none.
        int enabled_attribute_arrays = 0; // Arrays 0 to n-1 are enabled, all others disabled.
        GLuint array_buffer = 0;
        GLuint program = 0;
        int active_texture_unit = 0;

        // The process-wide record; a test that makes a new context resets it with `Current() = {}`.
        [[nodiscard]] static BindingCache &Current();

        // Program 0 is never bound: the last program stays current.
        static void BindProgram(GLuint program);
        static void BindArrayBuffer(GLuint buffer);
        static void ActivateTextureUnit(int unit);
        // Framebuffer 0 binds nothing; the window's framebuffer is bound by `BindDefaultFramebuffer`.
        static void BindDrawFramebuffer(GLuint framebuffer);
        static void BindDefaultFramebuffer();
        // Enables arrays upward or disables them downward, one by one, until exactly n are enabled.
        static void SetEnabledAttributeArrays(int count);

        // Deletions that first forget the object when it is bound.
        static void DeleteProgram(GLuint program);
        static void DeleteBuffer(GLuint buffer);
        static void DeleteFramebuffer(GLuint framebuffer);
    };
}
