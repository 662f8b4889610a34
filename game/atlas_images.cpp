/*
 * Fills the shared image set by walking the reflected fields and copying each one's atlas entry,
 * named by field plus suffix; `LoadOnce` guards that walk with a function-local flag so the engine
 * atlas fills `Global` once.
 */
#include "game/atlas_images.h"

#include <string>

#include "foundation/error.h"
#include "game/engine.h"

void AtlasImages::Load(const Graphics::TextureAtlas &atlas, std::string_view suffix)
{
    Refl::ForEachField(*this, [&](std::string_view name, ImageDesc &field)
    {
        std::string image_name = Str(name, suffix);
        const ImageDesc &found = atlas.Get(image_name);
        if (found.size.x < 1 || found.size.y < 1)
            Error("The atlas image `", image_name, "` has an empty size.");
        field = found;
    });
}

AtlasImages &AtlasImages::Global()
{
    // Built at the first call, so it exists even where no atlas ever fills it.
    static AtlasImages images;
    return images;
}

void AtlasImages::LoadOnce()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    Global().Load(Engine::GetAtlas(), ".png");
}
