// Graphics::TextureAtlas: every image of a source folder packed into one picture, cached as a PNG and a description.
#pragma once

#include <functional>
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

        // What the caller does to the atlas before using it, such as drawing glyphs into the room an image keeps.
        using Finish = std::function<void(TextureAtlas &atlas)>;

        // Loads the picture and its description when both are newer than everything in the source folder, or
        // when there is no source folder; otherwise packs the source images anew and rewrites both files. Then
        // runs `finish`, if given. Loaded files that cannot be used count as stale: a description that does not name
        // exactly the source folder's images, or one on which `finish` fails; after such a rebuild a failure of
        // `finish` reaches the caller.
        TextureAtlas(ivec2 size, const std::string &source, const std::string &image_path, const std::string &desc_path, bool gaps,
            const Finish &finish = {});

        [[nodiscard]] const ImageDesc &Get(const std::string &name) const;

        // The picture: the fonts draw their glyphs into it before it becomes the texture.
        [[nodiscard]] Image &GetImage() {return image;}
        [[nodiscard]] const Image &GetImage() const {return image;}
        [[nodiscard]] const Desc &GetDesc() const {return desc;}
    };
}
