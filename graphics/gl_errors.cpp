#include "graphics/gl_errors.h"

#include <string>

#include "foundation/error.h"
#include "interface/cglbind.h"

namespace Graphics
{
    namespace
    {
        const char *ErrorName(GLenum error)
        {
            switch (error)
            {
                case GL_INVALID_ENUM:                  return "Invalid enum";
                case GL_INVALID_VALUE:                 return "Invalid value";
                case GL_INVALID_OPERATION:             return "Invalid operation";
                case GL_OUT_OF_MEMORY:                 return "Out of memory";
                case GL_INVALID_FRAMEBUFFER_OPERATION: return "Invalid framebuffer operation";
                default:                               return "Unknown error";
            }
        }
    }

    void CheckGlErrors()
    {
        std::string names = cglbind::PendingErrorNames(ErrorName);
        if (!names.empty())
            Error("OpenGL error: ", names, ".");
    }
}
