#include <gtest/gtest.h>

#include "game/atlas_images.h"
#include "game/map.h"
#include "tests/game/queued_quads.h"
#include "tests/game/text_map.h"

using QueuedQuads::Textured;

namespace
{
    // The tile sheet lies at (500, 600) of a made-up atlas.
    struct MapDrawing : testing::Test
    {
        AtlasImages saved_images = AtlasImages::Global();
        Renderer::Data queue{4096};
        Map map;

        MapDrawing() {AtlasImages::Global().tiles = {.pos = {500, 600}, .size = {84, 96}};}
        ~MapDrawing() override {AtlasImages::Global() = saved_images;}

        // The map as text ('.' empty, 'd' dirt, '#' wall, 'b' bait, 'x' deadly, 'r' destroyable wall, 'X' deadly of
        // the second kind), every random byte `random_byte`.
        void Build(const std::vector<std::string> &rows, std::uint8_t random_byte = 0)
        {
            TextMap::Draw(map, rows, [](char c, ivec2) {return c == 'r' ? Tiles::destroyable_wall : Tiles::deadly_second_kind;});
            for (int y = 0; y < int(rows.size()); y++)
            for (int x = 0; x < int(rows[0].size()); x++)
                map.random_bytes.At(ivec2(x, y)) = random_byte;
        }

        // What the cell (1, 1) is drawn with, the screen just covering the map's cells 0 to 2 (camera on the middle
        // cell's centre, so the cell's top-left corner is on (-6, -6)).
        std::vector<Textured> Middle()
        {
            queue.count = 0;
            map.Render(&queue, ivec2(18, 18), ivec2(24, 24));
            std::vector<Textured> ret;
            for (const Textured &quad : QueuedQuads::ReadTextured(queue))
            {
                if (quad.pos.x >= -6 && quad.pos.x < 6 && quad.pos.y >= -6 && quad.pos.y < 6)
                    ret.push_back(quad);
            }
            return ret;
        }
    };

    Textured Piece(fvec2 sheet_pos) {return {{-6, -6}, {12, 12}, fvec2(500, 600) + sheet_pos};}

    std::vector<Textured> Quarters(fvec2 top_left, fvec2 bottom_left, fvec2 top_right, fvec2 bottom_right)
    {
        // Drawn in the order (0, 0), (0, 1), (1, 0), (1, 1), each the piece's own quarter.
        const fvec2 dirt(512, 600);
        return {
            {{-6, -6}, {6, 6}, dirt + top_left},
            {{-6, 0}, {6, 6}, dirt + bottom_left + fvec2(0, 6)},
            {{0, -6}, {6, 6}, dirt + top_right + fvec2(6, 0)},
            {{0, 0}, {6, 6}, dirt + bottom_right + fvec2(6, 6)},
        };
    }
}

TEST_F(MapDrawing, EachTileByItsNeighbours)
{
    struct Case {std::vector<std::string> rows; std::vector<Textured> middle;};
    const fvec2 inside(0, 0), rim_side(24, 12), rim_above_below(24, 0), inner_corner(36, 0), outer_corner(36, 12);
    for (const Case &c : {
        Case{{"...", ".b.", "..."}, {Piece({0, 0})}},
        Case{{"ddd", "d.d", "ddd"}, {}},
        // Walls by their mask: right 8, below 4, left 2, above 1; cells beyond the map repeat its edge.
        Case{{"...", ".##", "..."}, {Piece({36, 36})}},
        Case{{"...", ".#.", ".#."}, {Piece({24, 24})}},
        Case{{"...", "##.", "..."}, {Piece({36, 24})}},
        Case{{".#.", ".#.", "..."}, {Piece({24, 36})}},
        Case{{".#.", "##.", "..."}, {Piece({60, 36})}},
        Case{{"###", "###", "###"}, {Piece({72, 24})}},
        // Walls join only their own kind; destroyable walls have their own rows.
        Case{{".r.", "r#r", ".r."}, {Piece({72, 24})}},
        Case{{"...", "#rr", "..."}, {Piece({36, 48 + 12})}},
        // Deadly tiles stand on what holds them and not on each other; the second kind joins both kinds, and is
        // joined by them.
        Case{{"...", "xxx", "###"}, {Piece({24, 72})}},
        Case{{"...", "xXx", "..."}, {Piece({12, 72})}},
        Case{{"...", "XxX", "..."}, {Piece({12, 72})}},
        Case{{".b.", "bxb", ".d."}, {Piece({24, 72})}},
        // Dirt surrounded by dirt and destroyable walls: a whole piece; otherwise quarters by each corner's
        // neighbours.
        Case{{"ddd", "ddr", "rdd"}, {Piece({12, 0})}},
        Case{{"...", ".d.", "..."}, Quarters(outer_corner, outer_corner, outer_corner, outer_corner)},
        Case{{"...", ".dd", "..."}, Quarters(outer_corner, outer_corner, rim_above_below, rim_above_below)},
        Case{{".d.", ".d.", ".d."}, Quarters(rim_side, rim_side, rim_side, rim_side)},
        Case{{"...", ".dd", ".d."}, Quarters(outer_corner, rim_side, rim_above_below, inner_corner)},
        Case{{"ddd", "ddd", "dd."}, Quarters(inside, inside, inside, inner_corner)},
        Case{{"ddd", "ddd", "ddb"}, Quarters(inside, inside, inside, inner_corner)},
        Case{{"d#d", "ddd", "ddd"}, Quarters(rim_above_below, inside, rim_above_below, inside)},
    })
    {
        SCOPED_TRACE(testing::Message() << c.rows[0] << '/' << c.rows[1] << '/' << c.rows[2]);
        Build(c.rows);
        EXPECT_EQ(Middle(), c.middle);
    }
}

TEST_F(MapDrawing, WholeDirtVariesByTheCellsRandomByte)
{
    // Five, three, one and one in ten; the byte is read wrapped, so cells beyond the map take other bytes.
    const fvec2 whole[10] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {12, 0}, {12, 0}, {12, 0}, {0, 12}, {12, 12}};
    for (int byte : {0, 4, 5, 7, 8, 9, 18, 255})
    {
        Build({"ddd", "ddd", "ddd"}, std::uint8_t(byte));
        EXPECT_EQ(Middle(), (std::vector<Textured>{Piece(fvec2(12, 0) + whole[byte % 10])})) << "byte " << byte;
    }

    Build({"d"});
    map.random_bytes.At(ivec2(0, 0)) = 9;
    queue.count = 0;
    map.Render(&queue, ivec2(-6, 6), ivec2(0, 0));
    EXPECT_EQ(QueuedQuads::ReadTextured(queue), (std::vector<Textured>{{{-6, -6}, {12, 12}, {524, 612}}}));
}

TEST_F(MapDrawing, OnlyTheVisibleCellsRowByRow)
{
    // A map of one bait cell repeats it everywhere: one quad per visited cell.
    Build({"b"});
    struct Case {ivec2 camera, screen; ivec2 first, last; int columns, rows;};
    for (const Case &c : {
        // x from floor(-240 / 12) = -20 to 20, y from floor(-135 / 12) = -12 to 11: 41 by 24 cells.
        Case{{0, 0}, {480, 270}, {-240, -144}, {240, 132}, 41, 24},
        Case{{5, 7}, {480, 270}, {-245, -139}, {235, 125}, 41, 23},
        // Odd sizes halve toward zero: x from floor(-246 / 12) = -21 to 19, y from -12 to 10.
        Case{{-6, -6}, {481, 271}, {-246, -138}, {234, 126}, 41, 23},
        Case{{1000, -3}, {12, 12}, {-16, -9}, {-4, 3}, 2, 2},
    })
    {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << " screen " << c.screen);
        queue.count = 0;
        map.Render(&queue, c.camera, c.screen);
        std::vector<Textured> quads = QueuedQuads::ReadTextured(queue);
        ASSERT_EQ(int(quads.size()), c.columns * c.rows);
        EXPECT_EQ(quads.front().pos, c.first.to<float>());
        EXPECT_EQ(quads[std::size_t(c.columns - 1)].pos, fvec2(float(c.last.x), float(c.first.y)));
        EXPECT_EQ(quads.back().pos, c.last.to<float>());
    }

    // A map without cells draws nothing.
    Map empty;
    queue.count = 0;
    empty.Render(&queue, ivec2(0, 0), ivec2(480, 270));
    EXPECT_EQ(queue.count, 0);
}
