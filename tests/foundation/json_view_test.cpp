/*
 * Checks that Json::View walks a parsed Json::Value by member name and element index and reads
 * leaves through typed getters. Each view records a path such as `layers[0].k[0]`, counted from
 * the value the first view was built on. Failing accesses run inside lambdas, and
 * TestSupport::ErrorMessageOf captures what they throw, so every case compares the exact message,
 * path included. The tests cover paths deep inside documents, paths that start from an array, and
 * errors from the default view, which is bound to no value.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/json_view.h"
#include "tests/support/error_message.h"

TEST(JsonView, PathsAndValues)
{
    // The document mixes nested arrays, an integer `i`, a real `r`, a JSON null `n`, a boolean `b`
    // and an object `o` whose keys are written with `z` before `a`.
    Json::Value doc = Json::Parse(R"({"layers": [{"name": "obj", "k": [7, 12.5]}, 3], "i": 12, "r": 12.0, "n": null,
        "b": true, "o": {"z": 1, "a": 2}})", 32);
    Json::View root(doc);
    EXPECT_EQ(root.Path(), "");
    Json::View name = root.Member("layers").Element(0).Member("name");
    // The root path is empty, so the first member gets no leading dot; members then add `.name`
    // and elements add `[n]`.
    EXPECT_EQ(name.Path(), "layers[0].name");
    EXPECT_EQ(name.GetString(), "obj");
    Json::View seven = root.Member("layers").Element(0).Member("k").Element(0);
    EXPECT_EQ(seven.Path(), "layers[0].k[0]");
    EXPECT_EQ(seven.GetInteger(), 7);
    EXPECT_EQ(root.Member("layers").GetArray().size(), 2u);

    // GetReal also accepts an integer: `i` holds 12 and reads as 12.0, the same as the real `r`.
    EXPECT_EQ(root.Member("i").GetReal(), 12.0);
    EXPECT_EQ(root.Member("r").GetReal(), 12.0);
    EXPECT_TRUE(root.Member("b").GetBool());
    // A view onto a JSON null is not a null view; the default-constructed view, bound to nothing,
    // is.
    EXPECT_FALSE(root.Member("n").IsNull());
    EXPECT_TRUE(Json::View().IsNull());
    // Members come out in key order: `o` was written with `z` first, yet iteration starts at `a`.
    EXPECT_EQ(root.Member("o").GetObject().begin()->first, "a");

    Json::Value array = Json::Parse("[[1, {\"k\": 2}]]", 32);
    // When the root is an array, the path starts with a bracket and has no leading dot:
    // `[0][1].k`.
    EXPECT_EQ(Json::View(array).Element(0).Element(1).Member("k").Path(), "[0][1].k");
}

// A path is looked for only when a message needs it: it must come out as if it had been built on the way down, past
// containers that come before the element's own, and counted from the value that the first view was made of.
TEST(JsonView, PathsFoundDeepInTheDocument)
{
    // `a[10]` comes after ten plain numbers, and `z[2]` holds an empty key. The expected paths
    // must count past those earlier siblings, and the empty name prints as nothing between the dot
    // and `[0]`, giving `z[2].[0]`.
    Json::Value doc = Json::Parse(R"({"a": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, {"b": {"c": [null, [true, "x"]]}}],
        "x": [{"y": 1}, {"y": [2]}], "z": [[], [3], {"": [4]}]})", 32);
    Json::View root(doc);
    struct Case {std::function<void()> access; std::string message;};
    for (const Case &c : {
        // Each access is wrapped in a lambda so it runs only inside ErrorMessageOf. In the last
        // case the view is built from `x[1]` itself, so its path starts there: `y[0]`, not
        // `x[1].y[0]`.
        Case{[&]{(void)root.Member("a").Element(10).Member("b").Member("c").Element(1).Element(1).GetInteger();},
            "Expected JSON element `a[10].b.c[1][1]` to be an integer."},
        Case{[&]{(void)root.Member("a").Element(10).Member("b").Member("c").Element(0).GetBool();},
            "Expected JSON element `a[10].b.c[0]` to be a boolean."},
        Case{[&]{(void)root.Member("z").Element(1).Element(0).GetString();}, "Expected JSON element `z[1][0]` to be a string."},
        Case{[&]{(void)root.Member("z").Element(2).Member("").Element(0).GetString();}, "Expected JSON element `z[2].[0]` to be a string."},
        Case{[&]{(void)root.Member("x").Element(1).Member("y").Element(1);},
            "Attempt to access element #1 of JSON object `x[1].y`, but it only contains 1 elements."},
        Case{[&]{(void)root.Member("x").Element(1).Member("z");}, "Attempt to access nonexistent element `z` of JSON object `x[1]`."},
        Case{[&]{(void)Json::View(root.Member("x").GetArray()[1]).Member("y").Element(0).GetString();},
            "Expected JSON element `y[0]` to be a string."},
    })
    {
        // Tags any failure with the expected message, since the loop gives no other way to tell
        // which case failed.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(TestSupport::ErrorMessageOf(c.access), c.message);
    }
}

TEST(JsonView, FailuresNameThePath)
{
    Json::Value doc = Json::Parse(R"({"layers": [1, 2], "i": 12, "r": 12.0, "n": null, "o": {}})", 32);
    // `null_view` is default-constructed and bound to no value, so every getter and every
    // navigation on it fails with the empty path.
    Json::View root(doc), null_view;
    struct Case {std::function<void()> access; std::string message;};
    for (const Case &c : {
        // An index of -1 gets the same out-of-range message as one past the end, printed as `#-1`.
        // Member on an array asks for an object, and Element on an object asks for an array.
        Case{[&]{(void)root.Member("layers").Element(2);},
            "Attempt to access element #2 of JSON object `layers`, but it only contains 2 elements."},
        Case{[&]{(void)root.Member("layers").Element(-1);},
            "Attempt to access element #-1 of JSON object `layers`, but it only contains 2 elements."},
        Case{[&]{(void)root.Member("missing");}, "Attempt to access nonexistent element `missing` of JSON object ``."},
        Case{[&]{(void)root.Member("o").Member("Missing");}, "Attempt to access nonexistent element `Missing` of JSON object `o`."},
        Case{[&]{(void)root.Member("r").GetInteger();}, "Expected JSON element `r` to be an integer."},
        Case{[&]{(void)root.Member("layers").Element(1).GetString();}, "Expected JSON element `layers[1]` to be a string."},
        Case{[&]{(void)root.Member("n").GetBool();}, "Expected JSON element `n` to be a boolean."},
        Case{[&]{(void)root.Member("n").GetReal();}, "Expected JSON element `n` to be a real number."},
        Case{[&]{(void)root.Member("layers").Member("x");}, "Expected JSON element `layers` to be an object."},
        Case{[&]{(void)root.Element(0);}, "Expected JSON element `` to be an array."},
        Case{[&]{(void)root.Member("i").GetObject();}, "Expected JSON element `i` to be an object."},
        Case{[&]{(void)null_view.GetInteger();}, "Expected JSON element `` to be an integer."},
        Case{[&]{(void)null_view.GetReal();}, "Expected JSON element `` to be a real number."},
        Case{[&]{(void)null_view.GetBool();}, "Expected JSON element `` to be a boolean."},
        Case{[&]{(void)null_view.GetString();}, "Expected JSON element `` to be a string."},
        Case{[&]{(void)null_view.GetArray();}, "Expected JSON element `` to be an array."},
        Case{[&]{(void)null_view.GetObject();}, "Expected JSON element `` to be an object."},
        Case{[&]{(void)null_view.Member("a");}, "Expected JSON element `` to be an object."},
        Case{[&]{(void)null_view.Element(0);}, "Expected JSON element `` to be an array."},
    })
    {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(TestSupport::ErrorMessageOf(c.access), c.message);
    }
}
