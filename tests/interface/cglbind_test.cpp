/*
 * Tests the OpenGL function loader: LoadPrimaryFunctions filling a table of function slots from a
 * getter the caller supplies, the rollback of a failed load, the extension lookup, and the debug
 * error check. FakeGetter hands back a distinct fake address on each call and records each name
 * asked, so the order and count of lookups can be compared with the slot numbers the wrappers
 * carry. Load makes the given table cglbind::current_table for one call and restores the previous
 * pointer even when the loader throws, since the loader fills whichever table is current.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "interface/cglbind.h"
#include "tests/support/gl_recorder.h"

namespace
{
    // A getter that answers every name with a distinct non-null address, except the names listed as missing.
    struct FakeGetter
    {
        std::vector<std::string> asked;
        std::vector<std::string> missing;

        void *operator()(const char *name)
        {
            asked.push_back(name);
            for (const std::string &m : missing)
                if (m == name)
                    return nullptr;
            // The first name gets 0x1010, the second 0x1020 and so on, so no two answers are equal
            // and none is null.
            return reinterpret_cast<void *>(0x1000 + 0x10 * asked.size());
        }
    };

    // Runs the loader on `table` (which becomes current for the call) with a getter that records the names it is asked.
    bool Load(cglbind::FunctionTable &table, FakeGetter &getter, bool raise)
    {
        cglbind::FunctionTable *previous = cglbind::current_table;
        cglbind::current_table = &table;
        try
        {
            bool ok = cglbind::LoadPrimaryFunctions([&](const char *name) {return getter(name);}, raise);
            cglbind::current_table = previous;
            return ok;
        }
        catch (...)
        {
            // Restored before rethrowing, so a failing test cannot leave later tests loading into
            // a table that no longer exists.
            cglbind::current_table = previous;
            throw;
        }
    }

    int FilledSlots(const cglbind::FunctionTable &table)
    {
        int count = 0;
        for (auto slot : table.slots)
            count += slot != nullptr;
        return count;
    }
}

TEST(GlLoader, AsksForEveryCoreFunctionOnceInSlotOrder)
{
    // Checks that no earlier test left another table current.
    ASSERT_EQ(cglbind::current_table, cglbind::DefaultFunctionTable());

    cglbind::FunctionTable table;
    FakeGetter getter;
    EXPECT_TRUE(Load(table, getter, true));
    ASSERT_EQ(getter.asked.size(), 316u);
    EXPECT_EQ(FilledSlots(table), 316);

    // Sorted byte-wise: upper case before lower case.
    for (std::size_t i = 1; i < getter.asked.size(); i++)
        EXPECT_LT(getter.asked[i - 1], getter.asked[i]);

    struct Row {int slot; const char *name; int wrapper_slot;};
    for (const Row &row : {
        Row{0, "glActiveTexture", glActiveTexture.slot},
        Row{13, "glBindVertexArray", glBindVertexArray.slot},
        Row{17, "glBlendFunc", glBlendFunc.slot},
        Row{24, "glClear", glClear.slot},
        Row{29, "glClearColor", glClearColor.slot},
        Row{59, "glDeleteVertexArrays", glDeleteVertexArrays.slot},
        Row{77, "glEnable", glEnable.slot},
        Row{99, "glGenVertexArrays", glGenVertexArrays.slot},
        Row{117, "glGetError", glGetError.slot},
        Row{254, "glUseProgram", glUseProgram.slot},
        Row{314, "glViewport", glViewport.slot},
        Row{315, "glWaitSync", glWaitSync.slot},
    })
    {
        // For each row, the position of the name in the asked list, the entry in function_names
        // and the wrapper's own slot number must all agree.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(getter.asked[row.slot], row.name);
        EXPECT_EQ(cglbind::function_names[row.slot], std::string(row.name));
        EXPECT_EQ(row.wrapper_slot, row.slot);
    }

    // Nothing outside the 3.2 core profile: no immediate mode, nothing from 3.3.
    for (const char *absent : {"glBegin", "glGetPointerv", "glVertexAttribDivisor", "glBindSampler"})
        EXPECT_EQ(std::count(getter.asked.begin(), getter.asked.end(), absent), 0) << absent;
    // This name sorts before glGetBooleanv because '_' comes before 'v' in ASCII.
    EXPECT_EQ(std::count(getter.asked.begin(), getter.asked.end(), "glGetBooleani_v"), 1);
    EXPECT_LT(std::find(getter.asked.begin(), getter.asked.end(), "glGetBooleani_v"),
        std::find(getter.asked.begin(), getter.asked.end(), "glGetBooleanv"));

    // A second load finds every slot filled and asks for nothing.
    FakeGetter second;
    EXPECT_TRUE(Load(table, second, true));
    EXPECT_TRUE(second.asked.empty());
}

TEST(GlLoader, FailedLoadEmptiesOnlyTheSlotsItFilled)
{
    struct Case {bool raise; bool prefilled;};
    for (const Case &c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(testing::Message() << "raise " << c.raise << ", prefilled " << c.prefilled);
        cglbind::FunctionTable table;
        // Slot 40 lies before the missing function's slot 99, so the loader reaches it, skips it
        // as already filled, and must not clear it on failure.
        auto old_address = reinterpret_cast<cglbind::AnyFunction>(0x42);
        if (c.prefilled)
            table.slots[40] = old_address;

        FakeGetter getter;
        getter.missing = {"glGenVertexArrays"};
        if (c.raise)
        {
            try
            {
                Load(table, getter, true);
                ADD_FAILURE() << "no error";
            }
            catch (const std::runtime_error &e)
            {
                EXPECT_STREQ(e.what(), "cglbind: Unable to load primary OpenGL functions.");
            }
        }
        else
        {
            EXPECT_FALSE(Load(table, getter, false));
        }

        // Stopped at the first missing function (slot 99), without asking for the prefilled slot.
        EXPECT_EQ(getter.asked.size(), c.prefilled ? 99u : 100u);
        EXPECT_EQ(getter.asked.back(), "glGenVertexArrays");
        EXPECT_EQ(FilledSlots(table), c.prefilled ? 1 : 0);
        EXPECT_EQ(table.slots[40], c.prefilled ? old_address : nullptr);
    }
}

TEST(GlLoader, GetterThatThrowsLeavesTheTableAsItWas)
{
    cglbind::FunctionTable table;
    cglbind::FunctionTable *previous = cglbind::current_table;
    cglbind::current_table = &table;

    int calls = 0;
    // The getter throws on its tenth call, after nine slots have been filled, and all of them must
    // be emptied again.
    EXPECT_THROW(cglbind::LoadPrimaryFunctions([&](const char *) -> void *
    {
        if (++calls == 10)
            throw std::runtime_error("driver gone");
        return reinterpret_cast<void *>(0x100);
    }, false), std::runtime_error);
    EXPECT_EQ(FilledSlots(table), 0);

    // Calling an empty std::function throws std::bad_function_call, and the loader lets it
    // through.
    EXPECT_THROW(cglbind::LoadPrimaryFunctions(cglbind::FunctionGetter(), false), std::bad_function_call);
    cglbind::current_table = previous;
}

TEST(GlLoader, KnowsNoExtension)
{
    // Without raise, an unknown extension gives false; with raise, it throws a runtime_error that
    // names the extension.
    EXPECT_FALSE(cglbind::LoadExtension("GL_ARB_debug_output", false));
    try
    {
        cglbind::LoadExtension("GL_ARB_debug_output", true);
        FAIL() << "no error";
    }
    catch (const std::runtime_error &e)
    {
        EXPECT_STREQ(e.what(), "cglbind: Unknown extension: GL_ARB_debug_output");
    }
}

TEST(GlLoader, DebugCheckReportsEveryPendingErrorThenFails)
{
    std::vector<std::string> log;
    int failures = 0;
    // The hooks are global, so the test keeps the old ones and puts them back at the end.
    auto old_sink = cglbind::debug::MessageSink;
    auto old_action = cglbind::debug::FailureAction;
    cglbind::debug::MessageSink = [&](const char *text) {log.push_back(text);};
    cglbind::debug::FailureAction = [&] {failures++;};

    TestSupport::GlRecorder gl;
    std::vector<GLenum> pending;
    // Hands out the queued codes one per call and then 0, which is how CheckErrors knows that no
    // error is left.
    gl.Record(glGetError, [&]() -> GLenum
    {
        if (pending.empty())
            return 0;
        GLenum e = pending.front();
        pending.erase(pending.begin());
        return e;
    });

    const std::string rule(50, '#');
    struct Case {std::vector<GLenum> pending; std::vector<std::string> log;};
    for (const Case &c : {
        Case{{}, {}},
        Case{{0x502, 0x505}, {"", rule, "OPENGL ERROR: invalid operation, out of memory", rule}},
        Case{{0x500, 0x501, 0x506, 0x503}, {"", rule, "OPENGL ERROR: invalid enum, invalid value, invalid framebuffer operation, ???", rule}},
    })
    {
        SCOPED_TRACE(c.log.size());
        pending = c.pending;
        log.clear();
        failures = 0;
        cglbind::debug::CheckErrors();
        EXPECT_EQ(log, c.log);
        // The failure action runs once per check that found errors, however many codes there were.
        EXPECT_EQ(failures, c.log.empty() ? 0 : 1);
        EXPECT_TRUE(pending.empty());
    }

    // Without a sink and an action, nothing is reported and nothing fails.
    cglbind::debug::MessageSink = nullptr;
    cglbind::debug::FailureAction = nullptr;
    pending = {0x500};
    cglbind::debug::CheckErrors();
    cglbind::debug::Log("dropped");

    cglbind::debug::MessageSink = old_sink;
    cglbind::debug::FailureAction = old_action;
}
