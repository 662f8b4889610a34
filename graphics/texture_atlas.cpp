#include "graphics/texture_atlas.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "foundation/filesystem.h"
#include "foundation/input_stream.h"
#include "foundation/open_file.h"
#include "foundation/readonly_data.h"
#include "graphics/rect_packer.h"

namespace Graphics
{
    namespace
    {
        constexpr int source_depth_limit = 32;
        constexpr Stream::capacity_t description_buffer_capacity{512};

        // The modification time of a generated file, 0 when it can't be examined.
        std::int64_t GeneratedFileTime(const std::string &path, const char *what)
        {
            bool ok = false;
            Filesystem::ObjectInfo info = Filesystem::GetObjectInfo(path, &ok);
            if (!ok)
                return 0;
            if (info.kind != Filesystem::ObjectKind::file)
                Error(what, " `", path, "` is not a file.");
            return info.modification_time;
        }

        // A description is trusted no further than this: every rectangle must lie inside the picture, or copies
        // from it would reach past the picture's pixels.
        void CheckRectangles(const TextureAtlas::Desc &desc, ivec2 image_size, const std::string &desc_path)
        {
            for (const auto &[key, rect] : desc.images)
            {
                bool inside = rect.size.x > 0 && rect.size.y > 0 && rect.pos.x >= 0 && rect.pos.y >= 0 &&
                    std::int64_t(rect.pos.x) + rect.size.x <= image_size.x && std::int64_t(rect.pos.y) + rect.size.y <= image_size.y;
                if (!inside)
                    Error("Texture atlas description `", desc_path, "` places image `", key, "` outside the atlas image.");
            }
        }

        // Every regular file at any depth, in the tree's order.
        void CollectFiles(const Filesystem::ObjectTree &node, std::vector<const Filesystem::ObjectTree *> &files)
        {
            for (const Filesystem::ObjectTree &child : node.children)
            {
                if (child.kind == Filesystem::ObjectKind::file)
                    files.push_back(&child);
                else
                    CollectFiles(child, files);
            }
        }

        // An image's key: its path with the source folder and the "/" after it taken off.
        std::string KeyOf(const Filesystem::ObjectTree &file, const std::string &source)
        {
            return file.path.substr(source.size() + 1);
        }

        // A description that parses may still be out of step with its folder (an entry lost, or one left over); the
        // images it lacks would only be missed later, at every start.
        void CheckImageNames(const TextureAtlas::Desc &desc, const std::vector<const Filesystem::ObjectTree *> &files,
            const std::string &source, const std::string &desc_path)
        {
            bool same = desc.images.size() == files.size() &&
                std::all_of(files.begin(), files.end(), [&](const Filesystem::ObjectTree *file) {return desc.images.contains(KeyOf(*file, source));});
            if (!same)
                Error("Texture atlas description `", desc_path, "` does not name the images of `", source, "`.");
        }

        struct SourceImage
        {
            std::string key;
            Image image;
        };

        void SaveDescription(const TextureAtlas::Desc &desc, const std::string &path)
        {
            std::string text = Refl::ToText(desc, Refl::ToStringOptions{.pretty = true});
            FileHandle file(OpenFile(path.c_str(), "w"));
            if (!file)
                Error("Unable to open file `", path, "` for writing.");
            if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
                Error("Unable to write to file `", path, "`.");
        }
    }

    TextureAtlas::TextureAtlas(ivec2 size, const std::string &source, const std::string &image_path, const std::string &desc_path, bool gaps,
        const Finish &finish)
        : source(source)
    {
        std::optional<Filesystem::ObjectTree> tree;
        if (!source.empty())
        {
            bool ok = false;
            Filesystem::ObjectTree read = Filesystem::GetObjectTree(source, source_depth_limit, &ok);
            if (ok)
            {
                if (read.kind != Filesystem::ObjectKind::directory)
                    Error("Texture atlas source location `", source, "` is not a directory.");
                tree = std::move(read);
            }
        }
        std::vector<const Filesystem::ObjectTree *> files;
        if (tree)
            CollectFiles(*tree, files);

        std::int64_t image_time = GeneratedFileTime(image_path, "Texture atlas image");
        std::int64_t desc_time = GeneratedFileTime(desc_path, "Texture atlas description");

        auto load = [&]
        {
            Image loaded_image{Stream::ReadOnlyData::File(image_path)};
            Stream::Input input(desc_path, description_buffer_capacity);
            Desc loaded_desc = Refl::FromText<Desc>(input);
            CheckRectangles(loaded_desc, loaded_image.size, desc_path);
            if (tree)
                CheckImageNames(loaded_desc, files, source, desc_path);
            image = std::move(loaded_image);
            desc = std::move(loaded_desc);
            if (finish)
                finish(*this);
        };

        // Without a source folder there is nothing to rebuild from: only load, and let a failure reach the caller,
        // so that shipped files are never overwritten with an empty atlas.
        if (!tree)
        {
            load();
            return;
        }

        if (tree->newest_time < std::min(image_time, desc_time))
        {
            try
            {
                load();
                return;
            }
            catch (...)
            {
                // Damaged files are rebuilt like stale ones.
            }
        }

        std::vector<SourceImage> sources;
        sources.reserve(files.size());
        for (const Filesystem::ObjectTree *file : files)
            sources.push_back({.key = KeyOf(*file, source), .image = Image(Stream::ReadOnlyData::File(file->path))});
        std::sort(sources.begin(), sources.end(), [](const SourceImage &a, const SourceImage &b) {return a.key < b.key;});

        std::vector<RectPacker::Item> items;
        items.reserve(sources.size());
        for (const SourceImage &source_image : sources)
            items.push_back({.size = source_image.image.size, .pos = {}, .packed = false});
        if (RectPacker::Pack(size, items.data(), int(items.size()), gaps ? 1 : 0, 0) != 0)
            Error("Unable to fit texture atlas for `", source, "` into a ", size.x, "x", size.y, " texture.");

        Image new_image(size);
        Desc new_desc;
        for (std::size_t i = 0; i < sources.size(); i++)
        {
            if (!new_desc.images.try_emplace(sources[i].key, ImageDesc{.pos = items[i].pos, .size = sources[i].image.size}).second)
                Error("Internal error while generating description for texture atlas for `", source, "`: Duplicate image paths.");
            new_image.CopyRows(items[i].pos, sources[i].image.size, sources[i].image.pixels.data());
        }
        image = std::move(new_image);
        desc = std::move(new_desc);

        // A folder that can't be written leaves a working atlas in memory, rebuilt again at the next start.
        try
        {
            image.SaveToFile(image_path);
        }
        catch (...) {}
        try
        {
            SaveDescription(desc, desc_path);
        }
        catch (...) {}

        // After the files are saved: what `finish` draws stays in memory, and the saved picture keeps the sources'
        // own pixels.
        if (finish)
            finish(*this);
    }

    const TextureAtlas::ImageDesc &TextureAtlas::Get(const std::string &name) const
    {
        auto it = desc.images.find(name);
        if (it == desc.images.end())
            Error("No image `", name, "` in texture atlas for `", source, "`.");
        return it->second;
    }
}
