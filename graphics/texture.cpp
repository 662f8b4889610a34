/*
 * Deletes texture names for GlName and creates a name through GenerateName. Each Texture's name is
 * attached to its own unit, and image uploads go through that unit.
 */
#include "graphics/texture.h"

namespace Graphics
{
    void Detail::DeleteTexture(GLuint texture)
    {
        glDeleteTextures(1, &texture);
    }

    TextureHandle::TextureHandle() : name(GenerateName(glGenTextures, "Unable to create a texture.")) {}

    Texture::Texture()
    {
        unit.Attach(texture.GetName());
    }

    void Texture::SetImage(const Image &image)
    {
        size = image.size;
        unit.SetImage(image.size, image.pixels.data());
    }
}
