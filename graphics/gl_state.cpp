/*
 * Sets OpenGL's global blending, viewport and clear colour with direct calls, not through any
 * object or the binding cache.
 */
#include "graphics/gl_state.h"

#include "interface/cglbind.h"

namespace Graphics
{
    void EnablePremultipliedBlending()
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void SetWindowViewport(ivec2 size)
    {
        glViewport(0, 0, size.x, size.y);
    }

    void ClearToBlack()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}
