// Graphics::GlName: an owned OpenGL object name, released by a deleter when not 0.
#pragma once

#include <utility>

#include "foundation/error.h"
#include "interface/cglbind.h"

namespace Graphics
{
    // Move-only; a moved-from name is 0, which means no object.
    template <void (*Delete)(GLuint name)>
    class GlName
    {
        GLuint name = 0;

      public:
        GlName() = default;
        explicit GlName(GLuint name) : name(name) {}

        GlName(GlName &&other) noexcept : name(std::exchange(other.name, 0)) {}
        GlName &operator=(GlName other) noexcept
        {
            std::swap(name, other.name);
            return *this;
        }

        ~GlName()
        {
            if (name)
                Delete(name);
        }

        [[nodiscard]] GLuint Get() const {return name;}
    };

    // Asks a glGen* function for one name; raises `error` when it gives 0.
    template <typename Generate>
    [[nodiscard]] GLuint GenerateName(Generate generate, const char *error)
    {
        GLuint name = 0;
        generate(1, &name);
        if (!name)
            Error(error);
        return name;
    }
}
