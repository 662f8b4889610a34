/*
 * Tests how AtlasImages fills each field by looking up the field's name plus a suffix in a texture
 * atlas. The test atlas yields known positions and sizes. Loading stops at the first image that is
 * missing or has an empty size, and reports it by name. The fields before that image are updated
 * and the later ones are kept. A child process shows that after a failed load, a second load
 * neither reports an error nor fills in the missing image.
 */
#include <gtest/gtest.h>

#include "game/atlas_images.h"
#include "tests/game/test_atlas.h"
#include "tests/support/child_process.h"
#include "tests/support/error_message.h"

using TestAtlas::ImageDesc;

namespace
{
    // Equality compares only position and size, which is all these tests check.
    bool operator==(const ImageDesc &a, const ImageDesc &b) {return a.pos == b.pos && a.size == b.size;}
}

TEST(AtlasImages, EveryFieldByItsNameAndSuffix)
{
    AtlasImages images = TestAtlas::Loaded();
    EXPECT_TRUE(images.worm == (ImageDesc{{0, 0}, {48, 12}}));
    EXPECT_TRUE(images.panel == (ImageDesc{{0, 96}, {480, 30}}));
    EXPECT_TRUE(images.button == (ImageDesc{{0, 126}, {124, 20}}));
    EXPECT_TRUE(images.button_subscripts == (ImageDesc{{0, 166}, {88, 8}}));
    EXPECT_TRUE(images.hint_arrow == (ImageDesc{{69, 174}, {16, 16}}));

    // Another suffix looks up other names.
    std::map<std::string, ImageDesc> bare;
    // Drops the last four characters (".png") to give bare names for an empty suffix.
    for (const auto &[name, desc] : TestAtlas::GameImages())
        bare.emplace(name.substr(0, name.size() - 4), desc);
    AtlasImages by_bare_names;
    by_bare_names.Load(TestAtlas::Make(bare), "");
    EXPECT_TRUE(by_bare_names.cursor == images.cursor);
    // The first lookup that fails is `worm.png`, so worm comes first in the load order.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&] {by_bare_names.Load(TestAtlas::Make(bare), ".png");}),
        "No image `worm.png` in texture atlas for ``.");
}

TEST(AtlasImages, TheFirstFailingImageStopsTheLookUp)
{
    const ImageDesc old{{1, 1}, {1, 1}};
    struct Case
    {
        const char *image;
        ImageDesc desc; // Size (0, 0) with position (-1, -1): left out of the atlas.
        std::string error;
    };
    for (const Case &c : {
        Case{"hint_arrow.png", {{-1, -1}, {0, 0}}, "No image `hint_arrow.png` in texture atlas for ``."},
        Case{"button.png", {{-1, -1}, {0, 0}}, "No image `button.png` in texture atlas for ``."},
        // The button layout takes the width modulo the height: an empty image would divide by zero.
        Case{"button.png", {{0, 126}, {124, 0}}, "The atlas image `button.png` has an empty size."},
        Case{"panel.png", {{0, 96}, {0, 30}}, "The atlas image `panel.png` has an empty size."},
        Case{"worm.png", {{0, 0}, {-4, 12}}, "The atlas image `worm.png` has an empty size."},
    })
    {
        SCOPED_TRACE(c.error);
        std::map<std::string, ImageDesc> images = TestAtlas::GameImages();
        // The (-1, -1) position marks a case that removes the image instead of replacing it.
        if (c.desc.pos == ivec2(-1, -1))
            images.erase(c.image);
        else
            images[c.image] = c.desc;

        AtlasImages loaded;
        // Every field starts as `old`, so a field the load never reached stays visibly unchanged.
        Refl::ForEachField(loaded, [&](std::string_view, ImageDesc &field) {field = old;});
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {loaded.Load(TestAtlas::Make(images), ".png");}), c.error);

        // The fields before the failing one hold their new values, the failing one and those after their old ones.
        bool before = true;
        // Walks the fields in the same order as the load. `before` turns false at the failing
        // image, so the failing field is checked against `old`.
        Refl::ForEachField(loaded, [&](std::string_view name, const ImageDesc &field)
        {
            std::string key = std::string(name) + ".png";
            if (key == c.image)
                before = false;
            // Fields before the failure must exist in the map, so at() does not throw for them.
            EXPECT_TRUE(field == (before ? images.at(key) : old)) << name;
        });
    }
}

TEST(AtlasImages, LoadOnceNeverRetries)
{
    // In a fresh process: which images were loaded is process-wide and never reset.
    TestSupport::ChildResult child = TestSupport::RunScenario("atlas_images_load_once");
    // The second load reports no error, yet hint_arrow stays at zeros while worm and bug keep
    // their values.
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << child.err;
    EXPECT_EQ(child.out,
        "first: No image `hint_arrow.png` in texture atlas for ``.\n"
        "worm [0,0] [48,12], bug [21,174] [48,12], hint_arrow [0,0] [0,0]\n"
        "second: (no error)\n"
        "worm [0,0] [48,12], bug [21,174] [48,12], hint_arrow [0,0] [0,0]\n");
}
