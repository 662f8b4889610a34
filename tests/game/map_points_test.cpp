/*
 * Checks that the three map point classes are found by name in the order Bug, Exit, Start, with
 * Base not registered. It also checks that text read into a polymorphic holder is written back
 * with its fields in declared order and defaults filled in, with comments dropped, and with "0"
 * kept as the empty holder.
 */
#include <gtest/gtest.h>

#include "game/map_points.h"

TEST(MapPoints, RegisteredByNameWithFieldsInDeclaredOrder)
{
    Refl::Polymorphic::FinalizeClassLists();
    EXPECT_EQ(Refl::Polymorphic::FindClassIndex<MapPoints::Base>("Bug"), 0);
    EXPECT_EQ(Refl::Polymorphic::FindClassIndex<MapPoints::Base>("Exit"), 1);
    EXPECT_EQ(Refl::Polymorphic::FindClassIndex<MapPoints::Base>("Start"), 2);
    EXPECT_EQ(Refl::Polymorphic::FindClassIndex<MapPoints::Base>("Base"), -1);

    using Holder = Poly::Storage<MapPoints::Base>;
    struct Case {const char *text; const char *written;};
    for (const Case &c : {
        // The fields are given in reverse and hint_l is left out; it is written back as false.
        Case{"Start{hint_r=true,rev=4,bombs=2,bait=1,dirt=3,dir=down,len=5,name=\"A\"}",
            "Start{name=\"A\",len=5,dir=down,dirt=3,bait=1,bombs=2,rev=4,hint_l=false,hint_r=true}"},
        Case{"Exit{dir=up}", "Exit{dir=up}"},
        Case{"Bug /* heading */ {dir=left}", "Bug{dir=left}"},
        Case{"0", "0"},
    })
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Refl::ToText(Refl::FromText<Holder>(c.text)), c.written);
    }
}
