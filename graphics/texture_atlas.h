// Graphics::TextureAtlas: every image of a source folder packed into one picture, cached as a PNG and a description.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "foundation/reflection.h"
#include "foundation/vector.h"
#include "graphics/image.h"

namespace Graphics
{
    class TextureAtlas
    {
      public:
        // Where one image lies in the atlas picture.
        struct ImageDesc
        {
            REFL_TUPLE(ImageDesc)
            REFL_FIELD(ivec2, pos);
            REFL_FIELD(ivec2, size);
        };

        struct Desc
        {
            REFL_STRUCT(Desc)
            // By path relative to the source folder, "/" between folder names.
            REFL_FIELD(std::map<std::string, ImageDesc>, images);
        };

      private:
        Image image;
        Desc desc;
        std::string source;

      public:
        TextureAtlas() = default;
        // An atlas assembled in memory and taken as it is; tests build the atlases they need this way.
        TextureAtlas(Image image, Desc desc) : image(std::move(image)), desc(std::move(desc)) {}

        // Loads the picture and its description when both are newer than everything in the source folder, or
        // when there is no source folder; otherwise packs the source images anew and rewrites both files.
        TextureAtlas(ivec2 size, const std::string &source, const std::string &image_path, const std::string &desc_path, bool gaps);

        [[nodiscard]] const ImageDesc &Get(const std::string &name) const;

        // The picture: the fonts draw their glyphs into it before it becomes the texture.
        [[nodiscard]] Image &GetImage() {return image;}
        [[nodiscard]] const Image &GetImage() const {return image;}
        [[nodiscard]] const Desc &GetDesc() const {return desc;}
    };
}
