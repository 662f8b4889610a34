/*
 * Checks three things: Str concatenates mixed values, and Error throws std::runtime_error carrying
 * the joined message. Through child processes, it also checks the status and standard error of
 * each fatal exit and message box.
 */
#include <gtest/gtest.h>

#include "foundation/error.h"
#include "tests/support/child_process.h"

TEST(Str, ConcatenatesPiecesWithNothingBetween)
{
    EXPECT_EQ(Str(), "");
    EXPECT_EQ(Str("piece", 12, ':', -3), "piece12:-3");
    // Large unsigned and negative 64-bit values print in full, with nothing between the pieces.
    EXPECT_EQ(Str(std::string("a"), std::string_view("b"), 4294967295u, -9000000000ll), "ab4294967295-9000000000");
    EXPECT_EQ(Str("at ", ivec2(4, 2), " and ", ivec3(-1, 0, 7)), "at [4,2] and [-1,0,7]");
}

TEST(Error, ThrowsRuntimeErrorWithTheMessage)
{
    try
    {
        Error("Unable to open file `", "a/b.txt", "`.");
        // Reached only if Error returns instead of throwing.
        FAIL() << "Error returned";
    }
    catch (const std::runtime_error &e)
    {
        EXPECT_STREQ(e.what(), "Unable to open file `a/b.txt`.");
    }
}

TEST(FatalExits, StatusAndStandardErrorText)
{
    struct Case {const char *scenario; int status; std::string err;};
    const std::string fallback = "Unable to show a message box! Printing the content instead:\n### Error ###\n";
    for (const Case &c : {
        // A second hard error adds nothing after the first message. Message boxes with buttons
        // list them after the text. In the last case the parent window is asked once for the box
        // and once for the hard error.
        Case{"hard_error", 1, fallback + "Error: Something 42 broke.\n"},
        Case{"hard_error_empty", 1, fallback + "Error: \n"},
        Case{"hard_error_twice", 1, fallback + "Error: First.\n"},
        Case{"exit_program_3", 3, ""},
        Case{"message_box_with_buttons", 0, "Unable to show a message box!\nTitle\nText\n [Yes] [No]\n"},
        Case{"message_box_without_buttons", 0, "Unable to show a message box! Printing the content instead:\n### Title ###\nText\n"},
        Case{"message_boxes_ask_for_parent_window", 1,
            "parent asked\nUnable to show a message box!\nTitle\nText\n [OK]\nparent asked\n" + fallback + "Error: With parent.\n"},
    })
    {
        SCOPED_TRACE(c.scenario);
        auto result = TestSupport::RunScenario(c.scenario);
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
    }
}
