/*
 * Tests holders of polymorphic objects (Poly::Storage over a registered base). It covers the
 * registry's class list sorted by name, reading and writing a held object as `ClassName{fields}`
 * or `0` for none, and a binary form led by a two-byte class index. It also covers the holder's
 * ownership of its object and fatal misuse of the registry, which is checked in child processes.
 * Base keeps a static count of live objects, so the tests can see that replaced, moved and reset
 * objects are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/reflection.h"
#include "tests/foundation/refl_test_util.h"
#include "tests/support/child_process.h"

namespace PolyTest
{
    REFL_ENUM(Direction, right, down, left, up)

    // Counts its living objects, so tests see that replaced objects are destroyed.
    struct Base : Meta::with_virtual_destructor<Base>
    {
        // Base has no reflected fields of its own, and the derived classes' fields are what appear
        // inside the braces.
        REFL_STRUCT(Base)
        static inline int alive = 0;
        Base() {alive++;}
        Base(const Base &) {alive++;}
        ~Base() override {alive--;}
    };

    struct Start : Base
    {
        // `len` and `dir` are required when reading, while the optional fields fall back to their
        // initializers. Written text still lists every field.
        REFL_STRUCT(Start, Base)
        REFL_OPTIONAL_FIELD(std::string, name);
        REFL_FIELD(int, len) = 0;
        REFL_FIELD(Direction, dir) = Direction::right;
        REFL_OPTIONAL_FIELD(int, dirt) = 0;
        REFL_OPTIONAL_FIELD(bool, hint_l) = false;
    };

    struct Exit : Base
    {
        REFL_STRUCT(Exit, Base)
        REFL_FIELD(Direction, dir) = Direction::right;
    };

    struct Bug : Base
    {
        REFL_STRUCT(Bug, Base)
        REFL_FIELD(Direction, dir) = Direction::right;
    };
}

// Registration order does not set the indices: after sorting by name, Bug is 0, Exit is 1 and
// Start is 2.
REFL_REGISTER_POLYMORPHIC(PolyTest::Base, PolyTest::Start)
REFL_REGISTER_POLYMORPHIC(PolyTest::Base, PolyTest::Exit)
REFL_REGISTER_POLYMORPHIC(PolyTest::Base, PolyTest::Bug)

namespace
{
    using namespace ReflTest;
    using Holder = Poly::Storage<PolyTest::Base>;

    // Reads `text` and writes the value back compactly, so one string shows the class and every field.
    std::string Reread(const std::string &text)
    {
        return Refl::ToText(Read<Holder>(text));
    }
}

// FindClassIndex gives -1 for any name that is not an exact, case-sensitive match, including
// prefixes, extensions and the empty name.
TEST(ReflPolymorphic, ClassListsAreSortedByName)
{
    Refl::Polymorphic::FinalizeClassLists();
    struct Case {const char *name; std::int64_t index;};
    for (const Case &c : {Case{"Bug", 0}, Case{"Exit", 1}, Case{"Start", 2}, Case{"", -1}, Case{"Bu", -1}, Case{"bug", -1}, Case{"Start2", -1}, Case{"Zebra", -1}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refl::Polymorphic::FindClassIndex<PolyTest::Base>(c.name), c.index);
    }
    // The per-class index of Exit agrees with its sorted position.
    EXPECT_EQ((Refl::Polymorphic::impl::class_index<PolyTest::Base, PolyTest::Exit>), 1u);

    // A registration that runs again (from a header included by several files) does nothing, even now.
    Refl::Polymorphic::RegisterDerivedClass<PolyTest::Base, PolyTest::Exit>();
    // Still three classes, so the repeated registration of Exit added no duplicate.
    EXPECT_EQ(Refl::Polymorphic::impl::ClassList<PolyTest::Base>().size(), 3u);

    Holder exit = Refl::Polymorphic::ConstructByIndex<PolyTest::Base>(1);
    ASSERT_FALSE(exit.IsEmpty());
    EXPECT_STREQ(exit.GetData()->name, "Exit");
    EXPECT_NE(dynamic_cast<PolyTest::Exit *>(exit.Get()), nullptr);
    // An all-ones index means no object and yields an empty holder, whereas 3 is past the last
    // class and throws.
    EXPECT_TRUE(Refl::Polymorphic::ConstructByIndex<PolyTest::Base>(std::uint64_t(-1)).IsEmpty());
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)Refl::Polymorphic::ConstructByIndex<PolyTest::Base>(3);}),
        "Polymorphic class index is invalid: 3.");
}

// The class name comes before the braces, and blanks or comments may sit between them; a lone `0`
// is an empty holder. Rereading shows that omitted optional fields take their initial values and
// are still written.
TEST(ReflPolymorphic, TextForms)
{
    struct Case {std::string text; std::string reread;}; // Or the message of a failed read.
    for (const Case &c : {
        Case{"Start{len=5,dir=right}", "Start{name=\"\",len=5,dir=right,dirt=0,hint_l=false}"},
        Case{"Start /* worm */ {len=5,dir=right}", "Start{name=\"\",len=5,dir=right,dirt=0,hint_l=false}"},
        Case{"Exit{dir=left}", "Exit{dir=left}"},
        Case{" Bug\n{ dir = up , } ", "Bug{dir=up}"},
        Case{"0", "0"},
        Case{" 0 // none", "0"},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Reread(c.text), c.reread);
    }

    // Names are matched exactly, so `00` and `bug` are unknown, and a `0` followed by anything
    // else is junk. A missing field is reported past the closing brace.
    for (const Case &c : {
        Case{"00", "At 1:3:\nUnknown polymorphic class name: `00`."},
        Case{"Start2{}", "At 1:7:\nUnknown polymorphic class name: `Start2`."},
        Case{"bug{dir=up}", "At 1:4:\nUnknown polymorphic class name: `bug`."},
        Case{"{dir=up}", "At 1:1:\nExpected class name."},
        Case{"", "At 1:1:\nExpected class name."},
        Case{"Exit", "At 1:5:\nExpected `{`."},
        Case{"Exit(dir=up)", "At 1:5:\nExpected `{`."},
        Case{"Start{dir=up}", "At 1:14:\nField `len` is missing."},
        Case{"Exit{dir=2}", "At 1:10:\nExpected an identifier."},
        Case{"0{}", "At 1:2:\nUnexpected junk at the end of input."},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadError<Holder>(c.text), c.reread);
    }

    Holder holder = Read<Holder>("Exit{dir=left}");
    EXPECT_EQ(Refl::ToText(holder, {.pretty = true}), "Exit {\n    dir = left,\n}");
    EXPECT_EQ(Refl::ToText(Holder{}, {.pretty = true}), "0");
    EXPECT_EQ(Refl::ToText(Read<Holder>("Start{name=\"Lvl\",len=5,dir=right}"), {.pretty = true}),
        "Start {\n"
        "    name = \"Lvl\",\n"
        "    len = 5,\n"
        "    dir = right,\n"
        "    dirt = 0,\n"
        "    hint_l = false,\n"
        "}");

    // Inside a container, each element keeps its class.
    using Holders = std::vector<Holder>;
    // The compact list reads and writes back unchanged, with `0` marking an empty element.
    const std::string list = "[Bug{dir=up},0,Exit{dir=down}]";
    EXPECT_EQ(Refl::ToText(Read<Holders>(list)), list);
    EXPECT_EQ(Refl::ToText(Read<Holders>(list), {.pretty = true}),
        "[\n    Bug {\n        dir = up,\n    },\n    0,\n    Exit {\n        dir = down,\n    },\n]");
}

// A holder is written as a two-byte little-endian class index followed by the object's fields,
// with `FF FF` meaning empty. Reading an empty holder over one that held a Bug leaves it empty.
TEST(ReflPolymorphic, BinaryForms)
{
    EXPECT_EQ(ToHex(Holder{}), "FF FF");
    EXPECT_EQ(ToHex(Read<Holder>("Exit{dir=left}")), "01 00 02 00 00 00");
    EXPECT_EQ(Refl::ToText(FromBinary<Holder>("01 00 02 00 00 00")), "Exit{dir=left}");
    EXPECT_TRUE(FromBinary<Holder>("FF FF", Read<Holder>("Bug{dir=up}")).IsEmpty());
    Holder start = Read<Holder>("Start{name=\"n\",len=-3,dir=down,hint_l=true}");
    EXPECT_EQ(Refl::ToText(FromBinary<Holder>(ToHex(start))), Refl::ToText(start));

    // The index is refused after both of its bytes are read, hence offset 2; `FE FF` is 65534.
    EXPECT_EQ(FromBinaryError<Holder>("03 00"), "At offset 0x2:\nPolymorphic class index is invalid: 3.");
    EXPECT_EQ(FromBinaryError<Holder>("FE FF"), "At offset 0x2:\nPolymorphic class index is invalid: 65534.");
    // Index 0 is Bug, so the next four bytes are its `dir`, and 7 is no Direction.
    EXPECT_EQ(FromBinaryError<Holder>("00 00 07 00 00 00"), "At offset 0x6:\nInvalid enum value: 7.");
    // One byte cannot hold the index, so the error points at offset 0.
    EXPECT_EQ(FromBinaryError<Holder>("00"), "At offset 0x0:\nUnexpected end of input.");
}

TEST(ReflPolymorphic, HoldersOwnTheirObjects)
{
    int alive_before = PolyTest::Base::alive;
    {
        Holder holder = Read<Holder>("Start{name=\"a long name that lives on the heap\",len=1,dir=up}");
        EXPECT_EQ(PolyTest::Base::alive, alive_before + 1);

        // Reading into a holder replaces its object.
        Stream::Input input = LocatedStream("Bug{dir=left}");
        // The old Start is destroyed when the Bug replaces it, so the count stays one above where
        // it started.
        Refl::Interface<Holder>().FromString(holder, input, {}, {});
        EXPECT_EQ(PolyTest::Base::alive, alive_before + 1);
        EXPECT_STREQ(holder.GetData()->name, "Bug");

        // A failed read that refused the name leaves the holder as it was.
        Stream::Input unknown = LocatedStream("Ant{}");
        EXPECT_THROW(Refl::Interface<Holder>().FromString(holder, unknown, {}, {}), std::runtime_error);
        EXPECT_STREQ(holder.GetData()->name, "Bug");

        // The copy goes through the class entry kept in the holder's data and makes a second
        // object at its own address.
        Holder copy = holder.GetData()->copy(holder);
        EXPECT_EQ(PolyTest::Base::alive, alive_before + 2);
        EXPECT_EQ(Refl::ToText(copy), "Bug{dir=left}");
        EXPECT_NE(copy.Get(), holder.Get());

        // Moving transfers the object: the source becomes empty and tests false. Move-assigning
        // over `moved` then destroys the copy it held, and Reset destroys the last one.
        Holder moved = std::move(copy);
        EXPECT_TRUE(copy.IsEmpty());
        EXPECT_FALSE(copy);
        moved = std::move(holder);
        EXPECT_EQ(PolyTest::Base::alive, alive_before + 1);
        moved.Reset();
        EXPECT_EQ(PolyTest::Base::alive, alive_before);
        EXPECT_EQ(moved.GetData(), nullptr);
    }
    EXPECT_EQ(PolyTest::Base::alive, alive_before);
}

// Each misuse ends the process with status 1 after the message box fails and the error is printed
// to stderr, so each scenario runs in a child process. The too-many scenario also prints to stdout
// how many classes it had registered.
TEST(ReflPolymorphic, RegistryMisuseIsFatal)
{
    const std::string fallback = "Unable to show a message box! Printing the content instead:\n### Error ###\nError: ";
    struct Case {const char *scenario; std::string out; std::string message;};
    for (const Case &c : {
        Case{"registry_duplicate_name", "", "Duplicate derived class `Thing` registered for base `RegistryScenarios::DuplicateBase`."},
        Case{"registry_base_after_finalization", "",
            "Attempt to register polymorphic base `RegistryScenarios::LateBase` after class lists were finalized."},
        Case{"registry_class_after_finalization", "",
            "Attempt to register polymorphic class `RegistryScenarios::Second` (derived from `RegistryScenarios::EarlyBase`) after class lists were finalized."},
        Case{"registry_too_many_classes", "65533 classes registered\n",
            "Attempt to register too many polymorphic classes for base `RegistryScenarios::ManyBase`."},
    })
    {
        SCOPED_TRACE(c.scenario);
        TestSupport::ChildResult result = TestSupport::RunScenario(c.scenario);
        ASSERT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, fallback + c.message + "\n");
    }
}
