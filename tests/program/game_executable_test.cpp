// The game executable itself, started in a prepared working directory without a display or a sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <elf.h>

#include "graphics/image.h"
#include "tests/support/child_process.h"
#include "tests/support/repository.h"
#include "tests/support/temp_dir.h"

namespace
{
    namespace fs = std::filesystem;

    using TestSupport::repository;

    // The platform of the tests, and no leak check: the OpenGL driver, unloaded at exit, leaves leaks that no
    // suppression can name. The tests of the engine objects check our own leaks.
    const std::vector<std::string> headless = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"};

    // What the fatal-error path prints when no message box can be shown.
    std::string FatalOutput(const std::string &message)
    {
        return "Unable to show a message box! Printing the content instead:\n### Error ###\nError: Exception:\n" + message + "\n";
    }

    // A working directory with the game's assets, some of them left out on request.
    struct PreparedAssets
    {
        TestSupport::TempDir dir;

        bool font = true;
        bool font_storage = true;
        bool first_sound = true;

        void Write() const
        {
            fs::create_directories(dir.Path() / "assets/_images");
            if (font)
                fs::copy_file(repository / "assets/Murkle15.ttf", dir.Path() / "assets/Murkle15.ttf");
            fs::copy(repository / "assets/sounds", dir.Path() / "assets/sounds");
            if (!first_sound)
                fs::remove(dir.Path() / "assets/sounds/bait.wav"); // The first name in the sound table's order.
            fs::copy_file(repository / "assets/theme.ogg", dir.Path() / "assets/theme.ogg");
            // Blank stand-ins of the game's images; "font_storage.png" only reserves the glyphs' area.
            if (font_storage)
                Graphics::Image(ivec2(256, 128)).SaveToFile((dir.Path() / "assets/_images/font_storage.png").string());
            for (const char *name : {"worm", "tiles", "vignette", "panel", "button", "button_icons", "button_subscripts",
                "cursor", "mouse_pointer", "bug", "hint_arrow"})
                Graphics::Image(ivec2(24, 12)).SaveToFile((dir.Path() / "assets/_images" / (std::string(name) + ".png")).string());
            // The menu counts the levels; it reads none.
            dir.Write("assets/levels/1.json", "{}");

        }

        [[nodiscard]] TestSupport::ChildResult Run(std::vector<std::string> env = {}, std::function<bool()> terminate_when = {}) const
        {
            Write();
            // What the case gives (a value, or a name alone to leave the variable out) wins over the defaults.
            auto name_of = [](const std::string &entry) {return entry.substr(0, entry.find('='));};
            for (const std::string &entry : headless)
            {
                if (std::none_of(env.begin(), env.end(), [&](const std::string &given) {return name_of(given) == name_of(entry);}))
                    env.push_back(entry);
            }
            return TestSupport::RunProgram(DELVINGER_GAME, {}, env,
                {.working_directory = dir.Path().string(), .timeout_seconds = 60, .terminate_when = std::move(terminate_when)});
        }
    };

    // The 4-byte values of the defined data symbols in an ELF file's dynamic symbol table, by name.
    std::map<std::string, std::int32_t> DynamicDataSymbols(const std::string &file)
    {
        auto read = [&]<typename T>(std::uint64_t offset)
        {
            T ret;
            if (offset + sizeof(T) > file.size())
                throw std::runtime_error("the ELF file is cut short");
            std::memcpy(&ret, file.data() + offset, sizeof(T));
            return ret;
        };
        auto header = read.operator()<Elf64_Ehdr>(0);
        auto section = [&](std::uint64_t index) {return read.operator()<Elf64_Shdr>(header.e_shoff + index * header.e_shentsize);};

        std::map<std::string, std::int32_t> ret;
        for (std::uint64_t i = 0; i < header.e_shnum; i++)
        {
            Elf64_Shdr symbols = section(i);
            if (symbols.sh_type != SHT_DYNSYM)
                continue;
            Elf64_Shdr names = section(symbols.sh_link);
            for (std::uint64_t j = 0; j < symbols.sh_size / sizeof(Elf64_Sym); j++)
            {
                auto symbol = read.operator()<Elf64_Sym>(symbols.sh_offset + j * sizeof(Elf64_Sym));
                if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_size != 4)
                    continue;
                Elf64_Shdr data = section(symbol.st_shndx);
                std::string name = file.c_str() + names.sh_offset + symbol.st_name;
                ret[name] = read.operator()<std::int32_t>(data.sh_offset + (symbol.st_value - data.sh_addr));
            }
        }
        return ret;
    }
}

TEST(GameExecutable, ExportsTheTwoHighPerformanceGraphicsRequests)
{
    std::map<std::string, std::int32_t> symbols = DynamicDataSymbols(TestSupport::ReadWholeFile(DELVINGER_GAME));
    for (const char *name : {"NvOptimusEnablement", "AmdPowerXpressRequestHighPerformance"})
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(symbols.count(name), 1u);
        EXPECT_EQ(symbols[name], 1);
    }
}

TEST(GameExecutable, StartUpFailuresStopItWithTheFirstMissingPieceInStartUpOrder)
{
    struct Case
    {
        const char *name;
        bool font = true, font_storage = true, first_sound = true;
        std::vector<std::string> env = {};
        std::string message;
    };
    const std::string no_font = "Unable to open file `assets/Murkle15.ttf`.";
    const std::string no_audio = "Unable to create an OpenAL device.";
    const std::string no_font_storage = "No image `font_storage.png` in texture atlas for `assets/_images`.";
    const std::string no_sound = "Unable to open `assets/sounds/bait.wav` for reading.";
    const std::string no_audio_device = "ALSOFT_DRIVERS=nosuchbackend";
    const std::string no_window = "Unable to create a window with following properties:\nOpenGL 3.2 (core)\n"
        "If you have several video cards, change your video driver settings\n"
        "to make it use the best available video card for this application.\n"
        "If it doesn't help, try updating your video card driver.\n"
        "If it doesn't help as well, your video card is probably too old to run this application.";
    // SDL's dummy driver offers no OpenGL, as a machine without OpenGL 3.2 core. The window is the first step, before
    // anything has used the standard streams: its message must reach standard error all the same.
    const std::string no_opengl = "SDL_VIDEODRIVER=dummy";
    // Nobody asks for a video driver and no display runs (the tests unset DISPLAY and WAYLAND_DISPLAY): SDL falls back
    // to its offscreen driver, where the game would run unseen. (A runtime folder of the test's own keeps the Wayland
    // library's complaint about a missing one out of the output.)
    const std::string no_driver_asked = "SDL_VIDEODRIVER", runtime_folder = "XDG_RUNTIME_DIR=" + fs::temp_directory_path().string();
    const std::string no_display_message = "No display to show the game on: SDL found none (DISPLAY is not set, "
        "WAYLAND_DISPLAY is not set) and fell back to its `offscreen` video driver, which shows nothing.\n"
        "Run the game in a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display.\n"
        "To run it unseen all the same, ask for that driver by name: SDL_VIDEODRIVER=offscreen.";
    // The window is built and found visible before the audio context, the audio context before the font is read, the font before the
    // atlas, the atlas before the sounds load: each case leaves one more piece out in front, whose message then wins.
    const Case cases[] = {
        {.name = "first sound", .first_sound = false, .message = no_sound},
        {.name = "font storage and sound", .font_storage = false, .first_sound = false, .message = no_font_storage},
        {.name = "font, font storage and sound", .font = false, .font_storage = false, .first_sound = false, .message = no_font},
        {.name = "audio device, font, font storage and sound", .font = false, .font_storage = false, .first_sound = false, .env = {no_audio_device}, .message = no_audio},
        {.name = "display, audio device, font, font storage and sound", .font = false, .font_storage = false, .first_sound = false, .env = {no_driver_asked, runtime_folder, no_audio_device}, .message = no_display_message},
        {.name = "everything", .font = false, .font_storage = false, .first_sound = false, .env = {no_opengl, no_audio_device}, .message = no_window},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        PreparedAssets assets;
        assets.font = c.font;
        assets.font_storage = c.font_storage;
        assets.first_sound = c.first_sound;
        TestSupport::ChildResult result = assets.Run(c.env);
        EXPECT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, FatalOutput(c.message));
        EXPECT_EQ(result.out, "");
    }
}

TEST(GameExecutable, WithCompleteAssetsItRunsUntilTerminatedAndLeavesTheAtlasCache)
{
    PreparedAssets assets;
    const fs::path atlas_image = assets.dir.Path() / "assets/atlas.png", atlas_desc = assets.dir.Path() / "assets/atlas.refl";
    // The cache is written during the start-up; the menu then runs a while before the signal.
    std::optional<std::chrono::steady_clock::time_point> cached_at;
    TestSupport::ChildResult result = assets.Run({}, [&]
    {
        if (!cached_at && fs::exists(atlas_image) && fs::exists(atlas_desc))
            cached_at = std::chrono::steady_clock::now();
        return cached_at && std::chrono::steady_clock::now() - *cached_at > std::chrono::seconds(3);
    });
    EXPECT_TRUE(result.terminated);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_GT(fs::file_size(atlas_image), 0u);
    EXPECT_NE(TestSupport::ReadWholeFile(atlas_desc).find("font_storage.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(assets.dir.Path() / "progress.txt")) << "the menu saves nothing";
}
