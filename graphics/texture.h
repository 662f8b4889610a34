// Graphics::Texture: a 2D texture that sits on a texture unit of its own for its whole life.
#pragma once

#include <cstddef>

#include "foundation/vector.h"
#include "graphics/gl_name.h"
#include "graphics/image.h"
#include "graphics/texture_unit.h"

namespace Graphics
{
    namespace Detail
    {
        void DeleteTexture(GLuint texture);
    }

    // An owned texture name. Move-only; a moved-from handle holds 0.
    class TextureHandle
    {
        GlName<Detail::DeleteTexture> name;

      public:
        // Creates a texture name; raises "Unable to create a texture." when OpenGL gives none.
        TextureHandle();
        // Holds no texture.
        explicit TextureHandle(std::nullptr_t) {}

        [[nodiscard]] GLuint GetName() const {return name.Get();}
    };

    class Texture
    {
        // In this order, so the unit is freed before the name is deleted.
        TextureHandle texture;
        TextureUnit unit;
        ivec2 size = ivec2(0);

      public:
        // Creates the texture and binds it on a unit of its own; drawing code refers to it by the unit's index.
        Texture();

        [[nodiscard]] GLuint GetName() const {return texture.GetName();}
        [[nodiscard]] int GetUnit() const {return unit.GetIndex();}
        // The size of the last image set.
        [[nodiscard]] ivec2 GetSize() const {return size;}

        void SetWrap(GLenum mode) {unit.SetWrap(mode);}
        void SetFilter(GLenum mode) {unit.SetFilter(mode);}
        // Uploads the image as level 0 (RGBA8).
        void SetImage(const Image &image);
    };
}
