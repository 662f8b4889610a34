// Scenarios for fatal errors and exits.
#include <iostream>
#include <string>

#include "foundation/error.h"
#include "foundation/message_box.h"
#include "tests/children/scenario.h"

TEST_CHILD_SCENARIO(hard_error)
{
    // The message is passed in parts, here an integer between two strings.
    HardError("Something ", 42, " broke.");
}

TEST_CHILD_SCENARIO(hard_error_empty)
{
    // With no parts at all, the message is empty.
    HardError();
}

TEST_CHILD_SCENARIO(exit_program_3)
{
    ExitProgram(3);
}

namespace
{
    // Raises a second fatal error while the first one is exiting.
    struct FailsAtExit
    {
        ~FailsAtExit() {HardError("Second.");}
    };
}

TEST_CHILD_SCENARIO(hard_error_twice)
{
    // A function-local static is destroyed at exit, so its destructor raises the second error
    // while the first one is ending the process.
    static FailsAtExit fails_at_exit;
    HardError("First.");
}

TEST_CHILD_SCENARIO(message_box_with_buttons)
{
    int result = MessageBox::ShowWithButtons(MessageBox::Type::warning, "Title", "Text", {"Yes", "No"});
    // The exit code tells the parent the result: 0 for -1, and 2 for anything else.
    ExitProgram(result == -1 ? 0 : 2);
}

TEST_CHILD_SCENARIO(message_box_without_buttons)
{
    int result = MessageBox::ShowWithButtons("Title", "Text", {});
    ExitProgram(result == 0 ? 0 : 2);
}

TEST_CHILD_SCENARIO(message_boxes_ask_for_parent_window)
{
    MessageBox::SetParentWindowFunc([]() -> SDL_Window *
    {
        // This line on stderr shows the parent that a message box asked for its window; no window
        // is given back.
        std::cerr << "parent asked\n";
        return nullptr;
    });
    MessageBox::ShowWithButtons("Title", "Text", {"OK"});
    HardError("With parent.");
}
