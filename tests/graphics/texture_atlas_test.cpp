/*
 * Exercises the texture atlas, which packs every picture under a source folder into one image of a
 * fixed size and writes that image together with a text description of where each picture lies.
 * The tests build real files in a temporary folder and steer the choice between loading the saved
 * files and rebuilding them through modification times set with utime. The saved picture gets a
 * marker pixel in a spot no image covers, so Loaded can tell a loaded atlas (marker present) from
 * a rebuilt one (marker gone). Further tests cover the optional finishing step, the load-only mode
 * without a source folder, and the error messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <utime.h>

#include "graphics/texture_atlas.h"
#include "tests/support/error_message.h"
#include "tests/support/rgba.h"
#include "tests/support/temp_dir.h"

namespace
{
    namespace fs = std::filesystem;

    using TestSupport::Rgba;

    // No test colour is 0, so pixels equal to 0 can be counted as uncovered.
    const std::uint32_t opaque_red = Rgba(255, 0, 0, 255), opaque_green = Rgba(0, 255, 0, 255);
    const std::uint32_t translucent_blue = Rgba(0, 0, 255, 128);
    // Put into the saved picture where no image lies: seen after a load, gone after a rebuild.
    const std::uint32_t marker = Rgba(1, 2, 3, 4);

    // Sets both the access time and the modification time to the given count of seconds since the
    // epoch; a failing utime fails the current test and names the path.
    void SetTime(const fs::path &path, std::int64_t seconds)
    {
        utimbuf times{.actime = seconds, .modtime = seconds};
        ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    }

    // The folder, its subfolders and files all get the same time.
    void SetTreeTime(const fs::path &folder, std::int64_t seconds)
    {
        // recursive_directory_iterator does not list the folder it starts from, so the root gets
        // its time separately below.
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
            SetTime(entry.path(), seconds);
        SetTime(folder, seconds);
    }

    struct TextureAtlasTest : testing::Test
    {
        // Each test gets its own temporary folder. The images folder is not created here:
        // WriteImage creates it, or the test does, or the test leaves it missing on purpose.
        TestSupport::TempDir dir;
        std::string source = (dir.Path() / "images").string();
        std::string image_path = (dir.Path() / "atlas.png").string();
        std::string desc_path = (dir.Path() / "atlas.refl").string();

        // Fills the whole picture with one colour and saves it under the source folder, first
        // making any parent folders, so nested keys such as tiles/a.png can be written.
        void WriteImage(const std::string &relative, ivec2 size, std::uint32_t color)
        {
            Graphics::Image image(size);
            std::fill(image.pixels.begin(), image.pixels.end(), color);
            fs::create_directories((fs::path(source) / relative).parent_path());
            image.SaveToFile((fs::path(source) / relative).string());
        }

        // A 32x32 atlas with gaps is what most tests use, giving a picture of 1024 pixels.
        Graphics::TextureAtlas Make(ivec2 size = {32, 32}, bool gaps = true)
        {
            return Graphics::TextureAtlas(size, source, image_path, desc_path, gaps);
        }

        // "use the source" is a sentinel for the fixture's source folder, so a caller can still
        // pass an empty string to mean no folder at all.
        std::string ErrorOfMaking(const std::string &from = "use the source")
        {
            std::string folder = from == "use the source" ? source : from;
            // The atlas is built and thrown away; only the text of the error it throws is
            // returned, and the finishing-step test expects "(no error)" when nothing is thrown.
            return TestSupport::ErrorMessageOf([&]{Graphics::TextureAtlas({32, 32}, folder, image_path, desc_path, true);});
        }

        // Builds the files, marks the saved picture, and gives the sources time 1000 and the files time 2000.
        void BuildMarkedFiles()
        {
            WriteImage("a.png", {3, 2}, opaque_red);
            (void)Make();
            Graphics::Image saved{Stream::ReadOnlyData(image_path)};
            // The last pixel is the bottom-right corner of the 32x32 picture, which a 3x2 image
            // packed at the origin never reaches.
            saved.pixels.back() = marker;
            saved.SaveToFile(image_path);
            // Sources at 1000 and files at 2000 leave each saved file strictly newer than every
            // source entry, which is the case where the files are loaded.
            SetTreeTime(source, 1000);
            SetTime(image_path, 2000);
            SetTime(desc_path, 2000);
        }

        static bool Loaded(const Graphics::TextureAtlas &atlas)
        {
            // A rebuild writes fresh pixels, so the marker survives only when the picture was read
            // back from disk.
            return atlas.GetImage().pixels.back() == marker;
        }
    };

    std::uint32_t PixelAt(const Graphics::Image &image, ivec2 pos)
    {
        // Row-major indexing: in a 32-wide image, position (2, 1) is element 1 * 32 + 2 = 34.
        return image.pixels[pos.y * image.size.x + pos.x];
    }
}

TEST_F(TextureAtlasTest, RebuildPacksEveryImageAndWritesBothFiles)
{
    WriteImage("b.png", {3, 2}, opaque_red);
    WriteImage("tiles/a.png", {2, 2}, opaque_green);
    WriteImage("font_storage.png", {4, 5}, translucent_blue);

    Graphics::TextureAtlas atlas = Make();

    const Graphics::TextureAtlas::Desc &desc = atlas.GetDesc();
    std::vector<std::string> keys;
    for (const auto &[key, rect] : desc.images)
        keys.push_back(key);
    // Keys are paths relative to the source folder, and the description lists them in sorted
    // order.
    EXPECT_EQ(keys, (std::vector<std::string>{"b.png", "font_storage.png", "tiles/a.png"}));
    EXPECT_EQ(atlas.Get("b.png").size, ivec2(3, 2));
    EXPECT_EQ(atlas.Get("tiles/a.png").size, ivec2(2, 2));
    EXPECT_EQ(atlas.Get("font_storage.png").size, ivec2(4, 5));

    // The picture has the atlas size, each image's pixels at its place, and transparency elsewhere.
    const Graphics::Image &image = atlas.GetImage();
    ASSERT_EQ(image.size, ivec2(32, 32));
    int covered = 0;
    for (const auto &[key, rect] : desc.images)
    {
        std::uint32_t color = key == "b.png" ? opaque_red : key == "tiles/a.png" ? opaque_green : translucent_blue;
        for (int y = 0; y < rect.size.y; y++)
            for (int x = 0; x < rect.size.x; x++)
                EXPECT_EQ(PixelAt(image, rect.pos + ivec2(x, y)), color) << key;
        covered += rect.size.x * rect.size.y;
        // With gaps, no two images touch.
        for (const auto &[other_key, other] : desc.images)
        {
            if (other_key == key)
                continue;
            // The comparisons are strict, so two rectangles that share an edge count as touching:
            // a rectangle at x 0 with width 3 and one at x 3 give 0 + 3 < 3, which is false.
            bool apart = rect.pos.x + rect.size.x < other.pos.x || other.pos.x + other.size.x < rect.pos.x ||
                rect.pos.y + rect.size.y < other.pos.y || other.pos.y + other.size.y < rect.pos.y;
            EXPECT_TRUE(apart) << key << " touches " << other_key;
        }
    }
    // Every pixel outside the images is 0, so the count of zero pixels must equal the area left
    // uncovered.
    EXPECT_EQ(int(std::count(image.pixels.begin(), image.pixels.end(), 0u)), 32 * 32 - covered);

    // The saved picture decodes to the same pixels.
    EXPECT_EQ(Graphics::Image(Stream::ReadOnlyData(image_path)).pixels, image.pixels);

    // The expected description is rebuilt from the in-memory rectangles, so the file must list
    // them in the same order, with four-space indents and trailing commas.
    std::string expected = "{\n    images = [\n";
    for (const auto &[key, rect] : desc.images)
    {
        expected += Str("        (\n            \"", key, "\",\n            ((", rect.pos.x, ", ", rect.pos.y, "), (",
            rect.size.x, ", ", rect.size.y, ")),\n        ),\n");
    }
    expected += "    ],\n}";
    EXPECT_EQ(TestSupport::ReadWholeFile(desc_path), expected);

    // Lookup is by exact key, so a backslash path does not find tiles/a.png, and the error names
    // the source folder.
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)atlas.Get("tiles\\a.png");}),
        "No image `tiles\\a.png` in texture atlas for `" + source + "`.");
}

TEST_F(TextureAtlasTest, EmptySourceFolder)
{
    fs::create_directories(source);
    Graphics::TextureAtlas atlas = Make({8, 4});
    EXPECT_TRUE(atlas.GetDesc().images.empty());
    // An 8x4 atlas has 32 pixels, all transparent when nothing is packed.
    EXPECT_EQ(atlas.GetImage().pixels, std::vector<std::uint32_t>(32, 0));
    EXPECT_EQ(TestSupport::ReadWholeFile(desc_path), "{\n    images = [],\n}");
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)atlas.Get("font_storage.png");}),
        "No image `font_storage.png` in texture atlas for `" + source + "`.");
}

TEST_F(TextureAtlasTest, GapsAndFit)
{
    WriteImage("a.png", {4, 4}, opaque_red);
    WriteImage("b.png", {4, 4}, opaque_green);
    // Without gaps the two touch and fill the picture; with them there is no room.
    Graphics::TextureAtlas touching = Make({8, 4}, false);
    EXPECT_EQ(std::count(touching.GetImage().pixels.begin(), touching.GetImage().pixels.end(), 0u), 0);
    // Files written in a later second than the sources would be loaded instead of packed again.
    fs::remove(image_path);
    fs::remove(desc_path);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Make({8, 4}, true);}),
        "Unable to fit texture atlas for `" + source + "` into a 8x4 texture.");

    // At 1025 columns, this picture is wider than the whole 1024x1024 atlas, so it cannot be
    // placed at any position.
    WriteImage("wide.png", {1025, 1}, opaque_red);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Make({1024, 1024}, true);}),
        "Unable to fit texture atlas for `" + source + "` into a 1024x1024 texture.");
    // A picture wider than the decoder takes is refused while the sources are read, before anything is packed.
    fs::remove(fs::path(source) / "wide.png");
    WriteImage("huge.png", {65535, 1}, opaque_red);
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Make({32, 32}, true);}),
        "Unable to parse image: " + (fs::path(source) / "huge.png").string());
}

TEST_F(TextureAtlasTest, LoadOrRebuildByModificationTimes)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        bool loaded;
    };
    // Each written file also gets time 2000, so in these cases only its content differs from what
    // BuildMarkedFiles made.
    auto write = [&](const std::string &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
        SetTime(path, 2000);
    };
    for (const Case &c : {
        // The saved files must be strictly newer than every source entry, and each file is
        // compared on its own: a description at 1400 forces a rebuild even though the picture is
        // at 2000. The rectangle (29, 0) with width 3 ends exactly at column 32 and loads, while
        // (30, 0) ends at 33 and is refused. So are positions whose sum would not fit an int,
        // negative positions, and empty rectangles.
        Case{"both files newer", []{}, true},
        Case{"a source file as new as the picture", [&]{SetTime(fs::path(source) / "a.png", 2000);}, false},
        Case{"a source file newer than the description", [&]{SetTime(fs::path(source) / "a.png", 1500); SetTime(desc_path, 1400);}, false},
        Case{"a new subfolder", [&]{fs::create_directory(fs::path(source) / "new"); SetTime(fs::path(source) / "new", 3000);}, false},
        Case{"no picture", [&]{fs::remove(image_path);}, false},
        Case{"no description", [&]{fs::remove(desc_path);}, false},
        Case{"a damaged description", [&]{write(desc_path, "{images=[(\"a.png\",((0,0),(3,2)))");}, false},
        Case{"a damaged picture", [&]{write(image_path, "not a picture");}, false},
        Case{"a rectangle ending at the picture's right edge", [&]{write(desc_path, "{images=[(\"a.png\",((29,0),(3,2)))]}");}, true},
        Case{"a rectangle ending at the picture's bottom edge", [&]{write(desc_path, "{images=[(\"a.png\",((0,30),(3,2)))]}");}, true},
        Case{"a rectangle past the picture", [&]{write(desc_path, "{images=[(\"a.png\",((30,0),(3,2)))]}");}, false},
        Case{"a rectangle far past the picture", [&]{write(desc_path, "{images=[(\"a.png\",((2147483647,0),(2147483647,2)))]}");}, false},
        Case{"a negative position", [&]{write(desc_path, "{images=[(\"a.png\",((-1,0),(3,2)))]}");}, false},
        Case{"an empty rectangle", [&]{write(desc_path, "{images=[(\"a.png\",((0,0),(0,2)))]}");}, false},
        // A description that parses but is out of step with the folder is trusted no more than a damaged one.
        Case{"an image missing from the description", [&]{write(desc_path, "{images=[]}");}, false},
        Case{"an image the folder lacks", [&]{write(desc_path, "{images=[(\"a.png\",((0,0),(3,2))),(\"b.png\",((5,0),(3,2)))]}");}, false},
        Case{"an image under another name", [&]{write(desc_path, "{images=[(\"b.png\",((0,0),(3,2)))]}");}, false},
        // Any text the reader accepts, and a key given twice keeps its first entry.
        Case{"another spelling", [&]{write(desc_path, "// written by hand\n{ images = [ (\"a.png\", ((5, 6), (3, 2))), (\"a.png\", ((0, 0), (1, 1))) ] }");}, true},
    })
    {
        SCOPED_TRACE(c.name);
        BuildMarkedFiles();
        c.change();
        Graphics::TextureAtlas atlas = Make();
        EXPECT_EQ(Loaded(atlas), c.loaded);
        // Whether loaded or rebuilt, the atlas has the requested size and exactly one image, even
        // when the description names a.png twice.
        EXPECT_EQ(atlas.GetImage().size, ivec2(32, 32));
        ASSERT_EQ(atlas.GetDesc().images.size(), 1u);
        if (!c.loaded)
        {
            // Rebuilt: both files were written again, and say what is in memory.
            EXPECT_FALSE(Loaded(Graphics::TextureAtlas(ivec2(32, 32), "", image_path, desc_path, true)));
            EXPECT_EQ(atlas.Get("a.png").pos, ivec2(0, 0));
        }
        // The next case writes a.png again with the current time, far later than 2000, so its
        // first Make rebuilds instead of loading this case's files.
        fs::remove_all(source);
    }
}

TEST_F(TextureAtlasTest, AFinishingStepThatFailsOnLoadedFilesRebuildsThem)
{
    struct Case
    {
        const char *name;
        bool with_source = true;
        // Which atlases the step refuses: the one loaded from the marked files, or every one.
        bool refuses_loaded = false, refuses_all = false;
        bool loaded;
        int runs;
        std::string error = "(no error)";
    };
    for (const Case &c : {
        Case{.name = "it succeeds on the loaded files", .loaded = true, .runs = 1},
        Case{.name = "it fails on the loaded files only", .refuses_loaded = true, .loaded = false, .runs = 2},
        Case{.name = "it fails on the rebuilt atlas too", .refuses_all = true, .loaded = false, .runs = 2, .error = "Refused."},
        Case{.name = "no source folder to rebuild from", .with_source = false, .refuses_loaded = true, .loaded = true, .runs = 1, .error = "Refused."},
    })
    {
        SCOPED_TRACE(c.name);
        BuildMarkedFiles();
        if (!c.with_source)
            fs::remove_all(source);
        int runs = 0;
        bool finished_loaded = false;
        // Held in an optional because the constructor may throw, and the pixel check below applies
        // only to an atlas that was built.
        std::optional<Graphics::TextureAtlas> atlas;
        auto finish = [&](Graphics::TextureAtlas &finished)
        {
            runs++;
            finished_loaded = Loaded(finished);
            // The marker tells the step whether it was handed the loaded files or a fresh rebuild.
            if (c.refuses_all || (c.refuses_loaded && Loaded(finished)))
                throw std::runtime_error("Refused.");
            // What it draws stays in memory only.
            finished.GetImage().pixels.front() = marker;
        };
        EXPECT_EQ(TestSupport::ErrorMessageOf([&] {atlas.emplace(ivec2(32, 32), c.with_source ? source : "", image_path, desc_path, true, finish);}), c.error);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(finished_loaded, c.loaded) << "the last run's atlas";
        if (atlas)
        {
            EXPECT_EQ(atlas->GetImage().pixels.front(), marker);
        }
        // The saved picture must never show the step's drawing, whether the files were loaded or
        // rewritten.
        EXPECT_NE(Graphics::Image(Stream::ReadOnlyData(image_path)).pixels.front(), marker) << "the saved picture";
        fs::remove_all(source);
    }
}

TEST_F(TextureAtlasTest, WithoutASourceFolderOnlyLoads)
{
    BuildMarkedFiles();
    fs::remove_all(source);
    // The files are loaded whatever their times.
    SetTime(image_path, 1);
    EXPECT_TRUE(Loaded(Make()));
    EXPECT_TRUE(Loaded(Graphics::TextureAtlas(ivec2(32, 32), "", image_path, desc_path, true)));

    // A failed load reaches the caller, and the shipped files are never replaced by an empty atlas.
    std::string picture = TestSupport::ReadWholeFile(image_path);
    std::ofstream(desc_path, std::ios::binary) << "{images=[(\"a.png\",((30,0),(3,2)))]}";
    // The same description error is raised for a missing folder and for an empty string, and the
    // picture on disk is left byte for byte as it was.
    for (const std::string &folder : {source, std::string()})
    {
        SCOPED_TRACE(folder);
        EXPECT_EQ(ErrorOfMaking(folder), "Texture atlas description `" + desc_path + "` places image `a.png` outside the atlas image.");
        EXPECT_EQ(TestSupport::ReadWholeFile(image_path), picture);
    }

    std::ofstream(desc_path, std::ios::binary) << "{images=[]";
    // Only the start of the parse error is checked, since the position it reports follows the
    // reader's own format.
    EXPECT_NE(ErrorOfMaking().find("In an input stream bound to `" + desc_path + "`, at "), std::string::npos) << ErrorOfMaking();

    fs::remove(desc_path);
    EXPECT_EQ(ErrorOfMaking(), "Unable to open `" + desc_path + "` for reading.");
    fs::remove(image_path);
    // With both files missing, the error is about the picture, so the picture is opened before the
    // description; neither file is created in its place.
    EXPECT_EQ(ErrorOfMaking(), "Unable to open file `" + image_path + "`.");
    EXPECT_FALSE(fs::exists(image_path));
    EXPECT_FALSE(fs::exists(desc_path));
}

TEST_F(TextureAtlasTest, Errors)
{
    WriteImage("a.png", {3, 2}, opaque_red);
    std::string text = dir.Write("images/readme.txt", "not a picture").string();
    // Every file under the source folder is parsed as a picture, whatever its extension, and the
    // error names the file.
    EXPECT_EQ(ErrorOfMaking(), "Unable to parse image: " + text);
    fs::remove(text);

    std::string file = dir.Write("file", "x").string();
    EXPECT_EQ(ErrorOfMaking(file), "Texture atlas source location `" + file + "` is not a directory.");

    fs::create_directory(image_path);
    EXPECT_EQ(ErrorOfMaking(), "Texture atlas image `" + image_path + "` is not a file.");
    fs::remove(image_path);
    fs::create_directory(desc_path);
    EXPECT_EQ(ErrorOfMaking(), "Texture atlas description `" + desc_path + "` is not a file.");
    fs::remove(desc_path);

    // Files that can't be written leave a working atlas in memory.
    image_path = (dir.Path() / "missing" / "atlas.png").string();
    desc_path = (dir.Path() / "missing" / "atlas.refl").string();
    Graphics::TextureAtlas atlas = Make();
    EXPECT_EQ(atlas.Get("a.png").size, ivec2(3, 2));
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
}
