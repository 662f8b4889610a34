/*
 * Checks RectPacker::Pack, which places items inside a target while keeping margin pixels between
 * items and a frame of border pixels along the target's edges, and returns how many items it could
 * not place. Pack marks each item as packed or not and gives each placed item its position. The
 * tables cover exact fits, gaps, sizes past 16-bit range, frames and a zero target. A randomised
 * batch is checked for overlap, and degenerate counts for their exceptions.
 */
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "graphics/rect_packer.h"

TEST(RectPacker, PlacementsAndUnplacedCounts)
{
    struct Case
    {
        const char *name;
        ivec2 target;
        std::vector<ivec2> sizes;
        int margin, border;
        int unplaced;
        std::vector<std::optional<ivec2>> positions; // Per item: where it lands, or nullopt when not placed.
    };
    for (const Case &c : {
        // Two 10-wide items with a 1-pixel margin need 10+1+10 = 21 columns, so a 20-wide target
        // places only one. No margin is kept at the target's edge, so a 32×16 item fills a 32×16
        // target. A border of 2 leaves 12-4 = 8 pixels inside, enough for 8×8 at (2, 2) but not
        // for 9 wide.
        Case{"exactly the target's size, with a margin", {32, 16}, {{32, 16}}, 1, 0, 0, {ivec2(0, 0)}},
        Case{"side by side with one free column", {21, 10}, {{10, 10}, {10, 10}}, 1, 0, 0, {ivec2(0, 0), ivec2(11, 0)}},
        Case{"touching without a margin", {20, 10}, {{10, 10}, {10, 10}}, 0, 0, 0, {ivec2(0, 0), ivec2(10, 0)}},
        Case{"no room for the gap", {20, 10}, {{10, 10}, {10, 10}}, 1, 0, 1, {ivec2(0, 0), std::nullopt}},
        Case{"larger than the target", {16, 16}, {{4, 4}, {17, 2}}, 0, 0, 1, {ivec2(0, 0), std::nullopt}},
        // A size that wraps to zero in 16-bit coordinates must not become an empty rectangle at the origin.
        Case{"65535 pixels wide", {1024, 1024}, {{65535, 1}}, 1, 0, 1, {std::nullopt}},
        Case{"65536 pixels high", {1024, 1024}, {{1, 65536}}, 0, 0, 1, {std::nullopt}},
        Case{"a frame of 2 pixels", {12, 12}, {{8, 8}}, 0, 2, 0, {ivec2(2, 2)}},
        Case{"a frame leaving too little room", {12, 12}, {{9, 8}}, 0, 2, 1, {std::nullopt}},
        // A packing width of zero would divide by zero inside the library.
        Case{"a zero-sized target", {0, 0}, {{3, 3}}, 0, 0, 1, {std::nullopt}},
    })
    {
        SCOPED_TRACE(c.name);
        std::vector<RectPacker::Item> items;
        for (ivec2 size : c.sizes)
            items.push_back({.size = size, .pos = ivec2(-7), .packed = true});
        EXPECT_EQ(RectPacker::Pack(c.target, items.data(), int(items.size()), c.margin, c.border), c.unplaced);
        for (std::size_t i = 0; i < items.size(); i++)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].packed, c.positions[i].has_value());
            if (c.positions[i])
            {
                EXPECT_EQ(items[i].pos, *c.positions[i]);
            }
        }
    }
}

TEST(RectPacker, ManyItemsKeepTheirGapsAndTheFrame)
{
    const ivec2 target(200, 150);
    const int border = 2;
    std::vector<RectPacker::Item> items;
    for (int i = 0; i < 120; i++)
        items.push_back({.size = ivec2(1 + i * 7 % 23, 1 + i * 5 % 17), .pos = {}});
    items.push_back({.size = ivec2(0, 0), .pos = {}});

    int unplaced = RectPacker::Pack(target, items.data(), int(items.size()), 1, border);

    int counted = 0;
    for (std::size_t i = 0; i < items.size(); i++)
    {
        SCOPED_TRACE(i);
        const RectPacker::Item &a = items[i];
        if (!a.packed)
        {
            counted++;
            continue;
        }
        // Each placed item stays inside the frame, border pixels in from every edge.
        EXPECT_GE(a.pos.x, border);
        EXPECT_GE(a.pos.y, border);
        EXPECT_LE(a.pos.x + a.size.x, target.x - border);
        EXPECT_LE(a.pos.y + a.size.y, target.y - border);
        for (std::size_t j = 0; j < i; j++)
        {
            const RectPacker::Item &b = items[j];
            if (!b.packed)
                continue;
            // With a margin of 1, two rectangles never touch: one pixel at least lies between them.
            bool apart = a.pos.x + a.size.x < b.pos.x || b.pos.x + b.size.x < a.pos.x ||
                a.pos.y + a.size.y < b.pos.y || b.pos.y + b.size.y < a.pos.y;
            EXPECT_TRUE(apart) << "item " << j << " at " << b.pos;
        }
    }
    // The returned count must match the items marked unplaced, and at least one item must be
    // placed.
    EXPECT_EQ(unplaced, counted);
    EXPECT_LT(unplaced, int(items.size()));
}

TEST(RectPacker, NothingToPlaceAndInvalidCounts)
{
    RectPacker::Item untouched{.size = ivec2(5, 5), .pos = ivec2(-3, -4), .packed = true};
    // A count of 0 returns 0 and leaves the item as it was.
    EXPECT_EQ(RectPacker::Pack({10, 10}, &untouched, 0, 1, 0), 0);
    EXPECT_EQ(untouched.pos, ivec2(-3, -4));
    EXPECT_TRUE(untouched.packed);

    // A count of -1 is expected to reach a std::vector size and throw length_error carrying the
    // library's message.
    try
    {
        (void)RectPacker::Pack({10, 10}, &untouched, -1, 1, 0);
        FAIL() << "a negative count was accepted";
    }
    catch (const std::length_error &e)
    {
        EXPECT_STREQ(e.what(), "cannot create std::vector larger than max_size()");
    }

    // A frame wider than the target leaves a negative packing width.
    EXPECT_THROW((void)RectPacker::Pack({10, 10}, &untouched, 1, 0, 6), std::bad_alloc);
}
