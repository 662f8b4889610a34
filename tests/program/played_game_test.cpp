// The real game under an X server of its own, played as a player plays it: the pointer and the keys through xdotool,
// what the screen shows through screenshots. The screenshots that the checks look at are saved in the build folder,
// under played_game/<test>/, so that a person can see what the player saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/readonly_data.h"
#include "game/grid.h"
#include "game/logical_screen.h"
#include "game/map.h"
#include "graphics/image.h"
#include "levelcheck/solution.h"
#include "tests/support/child_process.h"
#include "tests/support/repository.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"
#include "tests/support/x_server.h"

namespace
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;

    using TestSupport::repository;
    // Three times the logical screen: whole-number scaling keeps every logical pixel's colour, and the game's window
    // (twice the logical screen) is smaller.
    const ivec2 screen_size(1440, 810);
    // Start-up under the sanitizers, with the atlas built from its source images, takes a while on a busy machine:
    // 30 s where it takes 10 s alone.
    constexpr auto start_timeout = 180s;
    // How long a screen may take to show what a step expects, and a level to be won once the worm goes. A step takes
    // one to three seconds alone and up to ten on a busy machine; the limits only stop a test that waits in vain.
    constexpr auto screen_timeout = 60s;
    constexpr auto level_timeout = 180s;
    // Logical pixels that may differ between two looks at a screen at rest: the pulsing cursor.
    constexpr int at_rest_tolerance = 40;

    struct Rgb
    {
        int r = 0, g = 0, b = 0;
    };

    using ColorTest = bool (*)(Rgb);

    bool IsBlack(Rgb c) {return c.r + c.g + c.b < 24;}
    bool IsNotBlack(Rgb c) {return !IsBlack(c);}
    bool IsNear(Rgb c, Rgb expected, int tolerance)
    {
        return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance && std::abs(c.b - expected.b) <= tolerance;
    }
    // The menu's colours, in the inside of the glyphs where they are drawn opaque.
    bool IsTitleGreen(Rgb c) {return IsNear(c, {109, 212, 12}, 24);}
    bool IsIdleLine(Rgb c) {return IsNear(c, {242, 242, 242}, 16);}
    bool IsHoveredLine(Rgb c) {return IsNear(c, {247, 251, 14}, 24);}
    bool IsWhite(Rgb c) {return IsNear(c, {255, 255, 255}, 16);}

    // A box of logical pixels, both corners included.
    struct Box
    {
        ivec2 min, max;

        [[nodiscard]] static Box Around(ivec2 centre, int radius) {return {centre - radius, centre + radius};}
        [[nodiscard]] fvec2 Centre() const {return (min + max).to<float>() / 2.0f;}
        [[nodiscard]] bool Contains(ivec2 p) const {return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;}
    };
    const Box whole_screen{-logical_screen_half, logical_screen_size - logical_screen_half - 1};
    // Where a level's hint arrows fade in and out during its first four seconds, over the play/pause button and over
    // the right bar's first button: the level's own clock, not the test's, says what they show in a look, so a look
    // at a level at rest leaves them out.
    const std::vector<Box> hint_arrows = {Box::Around(ivec2(-198, 89), 10), Box::Around(ivec2(184, 89), 10)};

    // Where the game shows its logical screen in its window: as the adaptive viewport scales and centres it, and as
    // the mouse matrix maps the window's pixels back to it.
    class ScreenMapping
    {
        TestSupport::WindowGeometry window;
        float scale = 1;
        ivec2 centre; // The window pixel of the logical origin.

      public:
        explicit ScreenMapping(const TestSupport::WindowGeometry &window) : window(window)
        {
            fvec2 size = window.size.to<float>(), logical = logical_screen_size.to<float>();
            scale = std::min(size.y / logical.y, size.x / logical.x);
            ivec2 final_size(std::min(int(std::lround(logical.x * scale)), window.size.x),
                std::min(int(std::lround(logical.y * scale)), window.size.y));
            centre = final_size / 2 + (window.size - final_size) / 2;
        }

        // The screen pixel the pointer must be on for the game to read the logical point `logical`.
        [[nodiscard]] ivec2 PointerAt(ivec2 logical) const
        {
            return window.position + centre + ivec2(int(std::lround(float(logical.x) * scale)), int(std::lround(float(logical.y) * scale)));
        }

        // The screen pixel in the middle of the logical pixel `logical`.
        [[nodiscard]] ivec2 PixelCentre(ivec2 logical) const
        {
            return window.position + centre + floor_to<int>((logical.to<float>() + 0.5f) * scale);
        }
    };

    // The logical screen as a screenshot shows it: the colour of each logical pixel, read at its centre.
    class Picture
    {
        std::vector<Rgb> pixels;

      public:
        Picture(const std::string &screenshot, const ScreenMapping &mapping)
        {
            pixels.reserve(std::size_t(logical_screen_size.x * logical_screen_size.y));
            for (int y = whole_screen.min.y; y <= whole_screen.max.y; y++)
            {
                for (int x = whole_screen.min.x; x <= whole_screen.max.x; x++)
                {
                    ivec2 p = mapping.PixelCentre(ivec2(x, y));
                    Rgb color;
                    if (p.x >= 0 && p.y >= 0 && p.x < screen_size.x && p.y < screen_size.y)
                    {
                        const char *bytes = screenshot.data() + 3 * std::size_t(p.y * screen_size.x + p.x);
                        color = {std::uint8_t(bytes[0]), std::uint8_t(bytes[1]), std::uint8_t(bytes[2])};
                    }
                    pixels.push_back(color);
                }
            }
        }

        [[nodiscard]] Rgb At(ivec2 logical) const
        {
            ivec2 p = logical - whole_screen.min;
            return pixels[std::size_t(p.y * logical_screen_size.x + p.x)];
        }

        [[nodiscard]] int Count(const Box &box, ColorTest test) const
        {
            int ret = 0;
            for (int y = std::max(box.min.y, whole_screen.min.y); y <= std::min(box.max.y, whole_screen.max.y); y++)
                for (int x = std::max(box.min.x, whole_screen.min.x); x <= std::min(box.max.x, whole_screen.max.x); x++)
                    ret += test(At(ivec2(x, y)));
            return ret;
        }

        // The smallest box around the pixels of `box` that pass `test`; empty when none does.
        [[nodiscard]] std::optional<Box> Bounds(const Box &box, ColorTest test) const
        {
            std::optional<Box> ret;
            for (int y = box.min.y; y <= box.max.y; y++)
            {
                for (int x = box.min.x; x <= box.max.x; x++)
                {
                    if (!test(At(ivec2(x, y))))
                        continue;
                    if (!ret)
                        ret = Box{ivec2(x, y), ivec2(x, y)};
                    ret->min = ivec2(std::min(ret->min.x, x), std::min(ret->min.y, y));
                    ret->max = ivec2(std::max(ret->max.x, x), std::max(ret->max.y, y));
                }
            }
            return ret;
        }

        // The pixels of `box` whose colour differs from `other`'s by more than a rounding, outside `ignored`.
        [[nodiscard]] int CountDifferent(const Picture &other, const Box &box, const std::vector<Box> &ignored = {}) const
        {
            int ret = 0;
            for (int y = box.min.y; y <= box.max.y; y++)
            {
                for (int x = box.min.x; x <= box.max.x; x++)
                {
                    ivec2 p(x, y);
                    if (std::none_of(ignored.begin(), ignored.end(), [&](const Box &b) {return b.Contains(p);}))
                        ret += !IsNear(At(p), other.At(p), 8);
                }
            }
            return ret;
        }
    };

    // The share of the opaque pixels of `image` that `picture` shows unchanged with the image's top-left corner at
    // `top_left`. Opaque pixels cover what is below them exactly, and the viewport's whole-number scaling keeps them.
    float ShareShown(const Picture &picture, const Graphics::Image &image, ivec2 top_left)
    {
        int opaque = 0, shown = 0;
        for (int y = 0; y < image.size.y; y++)
        {
            for (int x = 0; x < image.size.x; x++)
            {
                std::uint32_t pixel = image.pixels[std::size_t(y * image.size.x + x)];
                ivec2 p = top_left + ivec2(x, y);
                if (pixel >> 24 != 255 || !whole_screen.Contains(p))
                    continue;
                opaque++;
                shown += IsNear(picture.At(p), {int(pixel & 255), int(pixel >> 8 & 255), int(pixel >> 16 & 255)}, 4);
            }
        }
        return opaque ? float(shown) / float(opaque) : 0;
    }

    [[nodiscard]] bool WaitFor(const std::function<bool()> &condition, Clock::duration timeout)
    {
        return TestSupport::WaitFor(condition, timeout, 100ms);
    }

    // The loudest 16-bit sample that OpenAL's wave output holds between two of its sizes.
    int Loudest(const fs::path &wave_file, std::uintmax_t from, std::uintmax_t to)
    {
        std::string written = TestSupport::ReadWholeFile(wave_file);
        std::size_t data = written.find("data");
        if (data == std::string::npos)
            return 0;
        data += 8;
        from = std::max<std::uintmax_t>(from, data);
        from += (from - data) % 2;
        int ret = 0;
        for (std::uintmax_t i = from; i + 1 < std::min<std::uintmax_t>(to, written.size()); i += 2)
            ret = std::max(ret, std::abs(int(std::int16_t(std::uint8_t(written[i]) | std::uint8_t(written[i + 1]) << 8))));
        return ret;
    }

    // The keys of the solutions' moves, in xdotool's names.
    std::string KeyOf(LevelCheck::HudKey key)
    {
        using enum LevelCheck::HudKey;
        switch (key)
        {
            case restart: return "r";
            case game_speed: return "Tab";
            case play_pause: return "space";
            case create_dirt: return "1";
            case create_bait: return "2";
            case reverse: return "3";
            case destroy_object: break;
        }
        return "4";
    }

    // OpenAL's wave output when the game records its sound: 16-bit stereo.
    constexpr int wave_frequency = 22050;
    constexpr std::uintmax_t wave_bytes_per_second = wave_frequency * 2 * 2;

    struct GameOptions
    {
        int levels = 0;             // The first levels only, or all of them with 0.
        bool record_sound = false;  // OpenAL's wave output instead of its silent one.
    };

    // One run of the game executable on an X server of its own, in a temporary copy of the assets, with a player
    // at the pointer and the keyboard.
    class PlayedGame
    {
        TestSupport::XServer x{screen_size};
        TestSupport::TempDir dir;
        fs::path shots;
        int shot_count = 0;
        std::optional<TestSupport::RunningProgram> game;
        std::string window;
        Graphics::Image pointer_image;
        // ImageMagick turns the raw screenshots into PNG files while the test goes on.
        std::list<TestSupport::RunningProgram> conversions;
        Clock::time_point started = Clock::now();

      public:
        explicit PlayedGame(const GameOptions &options)
        {
            const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
            shots = fs::path(DELVINGER_SCREENSHOTS) / test->name();
            fs::remove_all(shots);
            fs::create_directories(shots);

            fs::copy(repository / "assets", dir.Path() / "assets", fs::copy_options::recursive);
            for (const char *cache : {"assets/atlas.png", "assets/atlas.refl"})
                fs::remove(dir.Path() / cache);
            if (options.levels > 0)
            {
                for (const fs::directory_entry &file : fs::directory_iterator(dir.Path() / "assets/levels"))
                {
                    const std::string stem = file.path().stem().string();
                    if (file.path().extension() == ".json" && std::stoi(stem) > options.levels)
                        fs::remove(file.path());
                }
            }
            pointer_image = Graphics::Image(Stream::ReadOnlyData::File((dir.Path() / "assets/_images/mouse_pointer.png").string()));

            std::vector<std::string> env = {x.DisplayVariable(), "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
            if (options.record_sound)
            {
                // 16-bit samples without dither, so that silence is written as zeros.
                fs::path config = dir.Write("alsoft.conf", "[general]\ndrivers=wave\nfrequency=" + std::to_string(wave_frequency)
                    + "\nchannels=stereo\nsample-type=int16\ndither=false\n[wave]\nfile=" + WaveFile().string() + "\n");
                env.insert(env.end(), {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + config.string()});
            }
            else
            {
                env.push_back("ALSOFT_DRIVERS=null");
            }
            game.emplace(DELVINGER_GAME, std::vector<std::string>{}, env, dir.Path() / "game", dir.Path().string());
            window = x.FindWindow("DELVINGER", start_timeout, &*game);
        }

        PlayedGame(const PlayedGame &) = delete;
        PlayedGame &operator=(const PlayedGame &) = delete;
        ~PlayedGame()
        {
            for (TestSupport::RunningProgram &conversion : conversions)
            {
                std::optional<TestSupport::ProgramEnd> end = conversion.WaitForEnd(screen_timeout);
                EXPECT_TRUE(end && end->exited && end->status == 0) << "a screenshot was not saved: " << conversion.Err();
            }
        }

        [[nodiscard]] const fs::path &Folder() const {return dir.Path();}
        [[nodiscard]] TestSupport::RunningProgram &Program() {return *game;}
        [[nodiscard]] const TestSupport::XServer &X() const {return x;}
        [[nodiscard]] TestSupport::WindowGeometry Window() const {return x.Geometry(window);}
        [[nodiscard]] ScreenMapping Mapping() const {return ScreenMapping(Window());}
        [[nodiscard]] std::string Progress() const {return TestSupport::ReadWholeFile(dir.Path() / "progress.txt");}
        // Where OpenAL writes what it plays, when the game records its sound.
        [[nodiscard]] fs::path WaveFile() const {return dir.Path() / "sound.wav";}

        // What the window shows now, saved as a PNG of the whole screen.
        [[nodiscard]] Picture Look(const std::string &name)
        {
            ScreenMapping mapping = Mapping();
            std::string screenshot = Screenshot();
            Save(screenshot, name);
            return Picture(screenshot, mapping);
        }

        // Listens to what the game plays until a whole second of it is loud (a sample over 1000) or, with `loud`
        // false, silent; false when that was not heard within `timeout`. The game hears a key at its next frame and
        // OpenAL mixes ahead, so what a key changed is heard some time after it, the longer the busier the machine.
        [[nodiscard]] bool WaitToHear(bool loud, Clock::duration timeout = screen_timeout)
        {
            auto deadline = Clock::now() + timeout;
            while (Clock::now() < deadline)
            {
                const std::uintmax_t from = fs::file_size(WaveFile()), to = from + wave_bytes_per_second;
                if (!WaitFor([&] {return fs::file_size(WaveFile()) >= to;}, deadline - Clock::now()))
                    return false;
                const int loudest = Loudest(WaveFile(), from, to);
                if (loud ? loudest > 1000 : loudest == 0)
                    return true;
            }
            return false;
        }

        // Looks until the window shows what `expected` accepts; the last look is saved under `name` either way.
        [[nodiscard]] std::optional<Picture> WaitToSee(const std::string &name, const std::function<bool(const Picture &)> &expected,
            Clock::duration timeout = screen_timeout)
        {
            auto deadline = Clock::now() + timeout;
            while (true)
            {
                ScreenMapping mapping = Mapping();
                std::string screenshot = Screenshot();
                Picture picture(screenshot, mapping);
                bool seen = expected(picture);
                if (seen || Clock::now() > deadline)
                {
                    Save(screenshot, name);
                    if (seen)
                        return picture;
                    ADD_FAILURE() << "the window did not show " << name << " in time";
                    return std::nullopt;
                }
                std::this_thread::sleep_for(100ms);
            }
        }

        void PointAt(ivec2 logical) {x.MovePointer(Mapping().PointerAt(logical));}
        void ClickAt(ivec2 logical, int button = 1)
        {
            PointAt(logical);
            x.Click(button);
        }
        void Press(const std::string &key) {x.PressKey(key);}
        // Presses `key` with Alt held until `done` says the game acted on it, or up to `timeout`. The game reads the
        // keys once a frame: a combination pressed and released within one frame reaches it with Alt already up.
        [[nodiscard]] bool PressWithAlt(const std::string &key, const std::function<bool()> &done, Clock::duration timeout)
        {
            x.HoldKey("alt");
            x.PressKey(key);
            bool ret = WaitFor(done, timeout);
            x.ReleaseKey("alt");
            return ret;
        }

        // The share of the pointer image's opaque pixels that `picture` shows centred on `logical`.
        [[nodiscard]] float PointerShown(const Picture &picture, ivec2 logical) const
        {
            return ShareShown(picture, pointer_image, logical - pointer_image.size / 2);
        }

        // Plays the solution of the level with `number` as a player: keys, and clicks on the cells' centres where the
        // game shows them, waiting between moves of different ticks as long as the game would run between them.
        void PlaySolution(int number)
        {
            LevelCheck::Solution solution = LevelCheck::LoadSolution((repository / "levels" / (std::to_string(number) + ".solution")).string());
            ivec2 camera;
            {
                // The game's camera: the map's centre, lowered by half the panel below it.
                TestSupport::ScopedWorkingDirectory in_game_folder(dir.Path());
                Map map(number - 1);
                Graphics::Image panel(Stream::ReadOnlyData::File("assets/_images/panel.png"));
                camera = (map.tiles.Size() * (tile_size / 2)).to<int>() + ivec2(0, panel.size.y / 2);
            }
            std::optional<int> last_tick;
            for (const LevelCheck::Move &move : solution.moves)
            {
                if (last_tick && move.tick > *last_tick)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1000 * (move.tick - *last_tick) / 60));
                last_tick = move.tick;
                if (move.kind == LevelCheck::Move::Kind::key)
                    Press(KeyOf(move.key));
                else
                    ClickAt(CellCentre(move.cell).to<int>() - camera, move.kind == LevelCheck::Move::Kind::left_click ? 1 : 3);
            }
        }

        // Waits until the game has started the level with `number` and shows it at rest.
        void WaitForLevel(int number, Clock::duration timeout)
        {
            const std::string progress = "{level=" + std::to_string(number) + "}";
            ASSERT_TRUE(WaitFor([&] {return Progress() == progress;}, timeout)) << "progress.txt holds " << Progress();
            // The level fades in; it is shown when two looks in a row agree.
            std::optional<Picture> before;
            ASSERT_TRUE(WaitToSee("level-" + std::to_string(number), [&](const Picture &picture)
            {
                // A level fills the screen; a black one is still fading in.
                bool still = before && picture.CountDifferent(*before, whole_screen, hint_arrows) < at_rest_tolerance
                    && picture.Count(whole_screen, IsBlack) < logical_screen_size.x * logical_screen_size.y / 3;
                before = picture;
                return still;
            }));
        }

        // Sends SIGTERM and checks that the game ends at once with status 0 and nothing on its error stream.
        void Terminate()
        {
            game->Signal(SIGTERM);
            ExpectCleanEnd(game->WaitForEnd(screen_timeout));
        }

        void ExpectCleanEnd(const std::optional<TestSupport::ProgramEnd> &end) const
        {
            ASSERT_TRUE(end) << "the game is still running";
            EXPECT_TRUE(end->exited) << "killed by signal " << end->signal;
            EXPECT_EQ(end->status, 0);
            EXPECT_EQ(game->Err(), "");
            EXPECT_EQ(game->Out(), "");
        }

      private:
        [[nodiscard]] std::string Screenshot() const
        {
            std::string ret = x.Screenshot();
            if (ret.size() != std::size_t(3 * screen_size.x * screen_size.y))
                throw std::runtime_error("a screenshot of " + std::to_string(ret.size()) + " bytes");
            return ret;
        }

        void Save(const std::string &screenshot, const std::string &name)
        {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", ++shot_count);
            const std::string file = std::string(number) + "-" + name;
            const fs::path raw = dir.Write(file + ".rgb", screenshot);
            conversions.emplace_back("/usr/bin/convert", std::vector<std::string>{"-size", std::to_string(screen_size.x) + "x" + std::to_string(screen_size.y),
                "-depth", "8", "rgb:" + raw.string(), "png:" + (shots / (file + ".png")).string()}, std::vector<std::string>{}, dir.Path() / file);
            // What the game showed when, for reading a failure's course.
            std::cout << "[played game] " << std::chrono::duration<double>(Clock::now() - started).count() << " s: " << file << ".png\n";
        }
    };

    // Where the menu draws its lines: their centres, logical pixels.
    const ivec2 title_centre(0, -56), new_game_centre(0, 36), quit_centre(0, 60);
    // The band of a menu line, half a line high around its centre.
    Box LineBand(ivec2 centre) {return {ivec2(-120, centre.y - 9), ivec2(120, centre.y + 9)};}

    bool ShowsTheMenu(const Picture &picture)
    {
        return picture.Count(LineBand(title_centre), IsTitleGreen) > 40 && picture.Count(LineBand(quit_centre), IsIdleLine) > 20;
    }

    // The lit pixels of a line's band centred within a couple of logical pixels of where the line is drawn: glyphs
    // are not symmetric.
    void ExpectCentredOn(const Picture &picture, ivec2 centre, const char *what)
    {
        std::optional<Box> bounds = picture.Bounds(LineBand(centre), IsNotBlack);
        ASSERT_TRUE(bounds) << what << " is not shown";
        EXPECT_NEAR(bounds->Centre().x, float(centre.x), 3.0f) << what;
        EXPECT_NEAR(bounds->Centre().y, float(centre.y), 3.0f) << what;
    }
}

TEST(PlayedGame, FromTheMenuThroughTwoLevelsByPointerAndKeysUntilTerminated)
{
    PlayedGame game({.record_sound = true});
    EXPECT_TRUE(WaitFor([&] {return game.Window() == TestSupport::WindowGeometry{ivec2(0, 0), screen_size};}, start_timeout))
        << "the game does not go desktop fullscreen";

    // The menu: the green title and the two lines where the menu draws them, and no line to continue from. It is
    // looked at once the game draws the pointer where it was moved, away from the lines.
    const ivec2 menu_pointer(-200, 100);
    game.PointAt(menu_pointer);
    std::optional<Picture> menu = game.WaitToSee("menu", [&](const Picture &p)
    {
        return ShowsTheMenu(p) && game.PointerShown(p, menu_pointer) > 0.95f;
    }, start_timeout);
    ASSERT_TRUE(menu);
    ExpectCentredOn(*menu, title_centre, "the title");
    ExpectCentredOn(*menu, new_game_centre, "New game");
    EXPECT_GT(menu->Count(LineBand(new_game_centre), IsIdleLine), 20);
    ExpectCentredOn(*menu, quit_centre, "Quit");
    EXPECT_EQ(menu->Count(whole_screen, IsTitleGreen), menu->Count(LineBand(title_centre), IsTitleGreen)) << "green beside the title";
    EXPECT_EQ(menu->Count(LineBand(ivec2(0, 12)), IsNotBlack), 0) << "a continue line without saved progress";

    // The game's own pointer is drawn where the real one is, and only there.
    auto expect_pointer_follows = [&](ivec2 from, std::initializer_list<ivec2> places, const std::string &name)
    {
        for (ivec2 at : places)
        {
            game.PointAt(at);
            std::optional<Picture> seen = game.WaitToSee(name, [&](const Picture &p) {return game.PointerShown(p, at) > 0.95f;});
            ASSERT_TRUE(seen);
            EXPECT_LT(game.PointerShown(*seen, from), 0.5f) << "the pointer is still drawn where it was";
            from = at;
        }
    };
    expect_pointer_follows(menu_pointer, {ivec2(-150, -100), ivec2(170, 90)}, "pointer");
    if (testing::Test::HasFatalFailure())
        return;

    // "New game" turns yellow under the pointer and green while the button is held; the release chooses it.
    game.PointAt(new_game_centre);
    ASSERT_TRUE(game.WaitToSee("new-game-hovered", [](const Picture &p)
    {
        return p.Count(LineBand(new_game_centre), IsHoveredLine) > 20 && p.Count(LineBand(quit_centre), IsHoveredLine) == 0;
    }));
    game.X().PressButton(1);
    ASSERT_TRUE(game.WaitToSee("new-game-held", [](const Picture &p) {return p.Count(LineBand(new_game_centre), IsTitleGreen) > 20;}));
    EXPECT_FALSE(fs::exists(game.Folder() / "progress.txt")) << "a press alone chose";
    game.X().ReleaseButton(1);
    game.WaitForLevel(1, screen_timeout);
    if (testing::Test::HasFatalFailure())
        return;

    // In the level too.
    const ivec2 resting_place(160, 40);
    expect_pointer_follows(new_game_centre, {ivec2(-100, 20), resting_place}, "level-pointer");
    if (testing::Test::HasFatalFailure())
        return;
    // What a look at the level compares leaves out the pointer's area, where the test points, and the hint arrows.
    std::vector<Box> ignored = hint_arrows;
    ignored.push_back(Box::Around(resting_place, 20));
    Picture level_start = game.Look("level-1-at-rest");

    // F1 shows the overlay over the top-left corner, F1 again hides it.
    const Box overlay{-logical_screen_half, -logical_screen_half + ivec2(150, 50)};
    game.Press("F1");
    ASSERT_TRUE(game.WaitToSee("overlay", [&](const Picture &p) {return p.CountDifferent(level_start, overlay) > 200;}));
    game.Press("F1");
    ASSERT_TRUE(game.WaitToSee("overlay-hidden", [&](const Picture &p) {return p.CountDifferent(level_start, overlay) == 0;}));

    // The music plays in the level; M pauses it, M again plays it on.
    EXPECT_TRUE(game.WaitToHear(true)) << "the music plays";
    game.Press("m");
    EXPECT_TRUE(game.WaitToHear(false)) << "the music still plays after M";
    game.Press("m");
    EXPECT_TRUE(game.WaitToHear(true)) << "the music does not play on after M again";

    // Alt+Enter puts the game in a window, where it shows the same picture smaller; Alt+Enter again makes it
    // fullscreen. The pointer stays at the screen's centre, inside the window, where the keys go.
    game.PointAt(ivec2(0, 0));
    ASSERT_TRUE(game.PressWithAlt("Return", [&] {return game.Window().size != screen_size;}, screen_timeout))
        << "no window after Alt+Enter";
    std::optional<Picture> windowed = game.WaitToSee("windowed", [&](const Picture &p)
    {
        std::vector<Box> with_the_centre = ignored;
        with_the_centre.push_back(Box::Around(ivec2(0, 0), 40));
        return p.CountDifferent(level_start, whole_screen, with_the_centre) < 200;
    });
    EXPECT_TRUE(windowed) << "the window shows another picture";
    EXPECT_LT(game.Window().size.x, screen_size.x);
    const TestSupport::WindowGeometry fullscreen{ivec2(0, 0), screen_size};
    ASSERT_TRUE(game.PressWithAlt("Return", [&] {return game.Window() == fullscreen;}, screen_timeout))
        << "not fullscreen after Alt+Enter again";

    // Space lets the worm go, Space again pauses it; R restarts the level, which shows its start again.
    game.PointAt(resting_place);
    game.Press("space");
    ASSERT_TRUE(game.WaitToSee("worm-going", [&](const Picture &p) {return p.CountDifferent(level_start, whole_screen, ignored) > 100;}));
    game.Press("space");
    std::optional<Picture> before;
    ASSERT_TRUE(game.WaitToSee("worm-paused", [&](const Picture &p)
    {
        bool still = before && p.CountDifferent(*before, whole_screen, ignored) < at_rest_tolerance;
        before = p;
        return still;
    }));
    EXPECT_GT(before->CountDifferent(level_start, whole_screen, ignored), 100) << "the worm went back";
    game.Press("r");
    ASSERT_TRUE(game.WaitToSee("restarted", [&](const Picture &p) {return p.CountDifferent(level_start, whole_screen, ignored) < at_rest_tolerance;}));
    EXPECT_EQ(game.Progress(), "{level=1}");

    // The first two levels won from their solutions with real keys and clicks.
    game.PlaySolution(1);
    game.WaitForLevel(2, level_timeout);
    if (testing::Test::HasFatalFailure())
        return;
    game.PlaySolution(2);
    game.WaitForLevel(3, level_timeout);
    if (testing::Test::HasFatalFailure())
        return;

    game.Terminate();
}

TEST(PlayedGame, QuitInTheMenuEndsTheGame)
{
    PlayedGame game({});
    ASSERT_TRUE(game.WaitToSee("menu", ShowsTheMenu, start_timeout));
    game.ClickAt(quit_centre);
    game.ExpectCleanEnd(game.Program().WaitForEnd(screen_timeout));
    EXPECT_FALSE(fs::exists(game.Folder() / "progress.txt"));
}

TEST(PlayedGame, WinningTheLastLevelShowsTheClosingScreenUntilTheGameEndsByItself)
{
    // The first level is won by Space alone; here it is the only one.
    PlayedGame game({.levels = 1});
    ASSERT_TRUE(game.WaitToSee("menu", ShowsTheMenu, start_timeout));
    game.ClickAt(new_game_centre);
    game.WaitForLevel(1, screen_timeout);
    if (testing::Test::HasFatalFailure())
        return;
    game.PointAt(ivec2(200, -100));
    game.PlaySolution(1);

    // The closing screen follows: the level's panel is gone. It began after the last look that still showed the
    // panel was taken, so after the look before that was judged: however long a look takes on a busy machine, that
    // moment is not after the beginning.
    std::vector<Clock::time_point> judged{Clock::now()};
    const Box panel{ivec2(-240, 110), ivec2(239, 134)};
    ASSERT_TRUE(game.WaitToSee("closing-screen-begins", [&](const Picture &p)
    {
        judged.push_back(Clock::now());
        return p.Count(panel, IsNotBlack) == 0;
    }, level_timeout));
    const Clock::time_point began = judged.size() >= 3 ? judged[judged.size() - 3] : judged.front();
    std::optional<Picture> closing = game.WaitToSee("closing-screen", [](const Picture &p)
    {
        return p.Count(LineBand(ivec2(0, -20)), IsWhite) > 20 && p.Count(LineBand(ivec2(0, 44)), IsWhite) > 20;
    });
    ASSERT_TRUE(closing);
    ExpectCentredOn(*closing, ivec2(0, -20), "That's all!");
    ExpectCentredOn(*closing, ivec2(0, 44), "Thanks for playing my game");
    EXPECT_GT(closing->Count(Box{ivec2(-240, 6), ivec2(239, 17)}, IsNotBlack), 50) << "no worm crawling across the middle";

    // 802 ticks at 60 a second, 13.4 s: the fixed time step never runs faster (the bound leaves room for its clock's
    // nudges). A busy machine runs it slower, by as much as its load says, so how long it takes at most is no check
    // here (the screen's own test counts its ticks).
    game.ExpectCleanEnd(game.Program().WaitForEnd(level_timeout));
    double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::cout << "[played game] the game ended by itself " << seconds << " s after the closing screen began\n";
    EXPECT_GT(seconds, 12.0);
}
