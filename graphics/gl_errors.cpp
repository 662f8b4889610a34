/*
 * Reports every pending OpenGL error at once, as one recoverable error that lists their names.
 */
#include "graphics/gl_errors.h"

#include <string>

#include "foundation/error.h"
#include "interface/cglbind.h"

namespace Graphics
{
    void CheckGlErrors()
    {
        std::string names = cglbind::PendingErrorNames(cglbind::ErrorNameStyle::error_message);
        if (!names.empty())
            Error("OpenGL error: ", names, ".");
    }
}
