// The game's images looked up once per process, also when the look-up failed.
#include <iostream>

#include "game/atlas_images.h"
#include "game/engine.h"
#include "tests/children/scenario.h"
#include "tests/game/test_atlas.h"

namespace
{
    void Print(const char *what)
    {
        std::cout << what;
        try
        {
            AtlasImages::LoadOnce();
            std::cout << "(no error)\n";
        }
        catch (const std::exception &e)
        {
            std::cout << e.what() << '\n';
        }
        const AtlasImages &images = AtlasImages::Global();
        std::cout << "worm " << images.worm.pos << ' ' << images.worm.size << ", bug " << images.bug.pos << ' ' << images.bug.size
            << ", hint_arrow " << images.hint_arrow.pos << ' ' << images.hint_arrow.size << '\n';
    }
}

TEST_CHILD_SCENARIO(atlas_images_load_once)
{
    std::map<std::string, Graphics::TextureAtlas::ImageDesc> images = TestAtlas::GameImages();
    images.erase("hint_arrow.png");
    Graphics::TextureAtlas without_arrow = TestAtlas::Make(images);
    {
        Engine::ScopedObjects objects({.atlas = &without_arrow});
        Print("first: ");
    }
    // A complete atlas now, but the images are not looked up again.
    Graphics::TextureAtlas complete = TestAtlas::Make(TestAtlas::GameImages());
    Engine::ScopedObjects objects({.atlas = &complete});
    Print("second: ");
}
