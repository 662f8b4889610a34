#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/button.h"
#include "game/button_list.h"
#include "game/sig.h"

namespace
{
    struct Item
    {
        Sig::Endpoint<Item> endpoint;
        int id = 0;

        explicit Item(int id) : id(id) {}
    };

    std::vector<int> Ids(const Sig::List<Item> &list)
    {
        std::vector<int> ret;
        for (const Item &item : list.Members())
            ret.push_back(item.id);
        return ret;
    }
}

TEST(Sig, MembersKeepTheirOrderThroughGrowthAndErase)
{
    Sig::List<Item> list;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<int> expected;
    // Enough members to make the slot array grow several times.
    for (int id = 0; id < 40; id++)
    {
        items.push_back(std::make_unique<Item>(id));
        list.Connect(items.back()->endpoint, *items.back());
        expected.push_back(id);
    }
    EXPECT_EQ(Ids(list), expected);

    // Members going away from the front, the middle and the end: the later ones move up.
    for (int id : {0, 17, 39, 18, 1})
    {
        items[std::size_t(id)].reset();
        std::erase(expected, id);
        EXPECT_EQ(Ids(list), expected);
    }
    // Each remaining member still finds its own slot: disconnecting them one by one empties the list in order.
    for (int id : {38, 2, 20})
    {
        items[std::size_t(id)]->endpoint.Disconnect();
        EXPECT_EQ(items[std::size_t(id)]->endpoint.GetList(), nullptr);
        std::erase(expected, id);
        EXPECT_EQ(Ids(list), expected);
    }

    // Connecting again appends; connecting to another list leaves the first one.
    list.Connect(items[2]->endpoint, *items[2]);
    expected.push_back(2);
    EXPECT_EQ(Ids(list), expected);
    Sig::List<Item> other;
    other.Connect(items[3]->endpoint, *items[3]);
    std::erase(expected, 3);
    EXPECT_EQ(Ids(list), expected);
    EXPECT_EQ(Ids(other), std::vector<int>{3});
    EXPECT_EQ(items[3]->endpoint.GetList(), &other);
    // Connecting a member to its own list again moves it to the end.
    list.Connect(items[4]->endpoint, *items[4]);
    std::erase(expected, 4);
    expected.push_back(4);
    EXPECT_EQ(Ids(list), expected);
}

TEST(Sig, ListsAndMembersDestroyedInEveryOrder)
{
    // Object 0 is the list, 1 to 3 its members; the sanitizer catches any access to a destroyed end.
    std::vector<int> order = {0, 1, 2, 3};
    do
    {
        SCOPED_TRACE(::testing::PrintToString(order));
        auto list = std::make_unique<Sig::List<Item>>();
        std::vector<std::unique_ptr<Item>> items;
        for (int id = 1; id <= 3; id++)
        {
            items.push_back(std::make_unique<Item>(id));
            list->Connect(items.back()->endpoint, *items.back());
        }
        for (int object : order)
        {
            if (object == 0)
                list.reset();
            else
                items[std::size_t(object - 1)].reset();

            std::vector<int> alive;
            for (const auto &item : items)
            {
                if (!item)
                    continue;
                alive.push_back(item->id);
                EXPECT_EQ(item->endpoint.GetList(), list.get());
            }
            if (list)
            {
                EXPECT_EQ(Ids(*list), alive);
            }
        }
    }
    while (std::next_permutation(order.begin(), order.end()));
}

TEST(Sig, BarsGroupsAndRadioButtonsDestroyedInEveryOrder)
{
    // A radio button is in a bar and in a group at once: 0 the bar, 1 the group, 2 and 3 radio buttons, 4 a plain one.
    std::vector<int> order = {0, 1, 2, 3, 4};
    do
    {
        SCOPED_TRACE(::testing::PrintToString(order));
        auto bar = std::make_unique<Gui::ButtonList>(0, 0.0f);
        auto group = std::make_unique<Gui::RadioButtonList>();
        auto first = std::make_unique<Gui::RadioButton>(1, "first", *group);
        auto second = std::make_unique<Gui::RadioButton>(2, "second", *group);
        auto plain = std::make_unique<Gui::Button>(3, "plain");
        bar->Add(*first);
        bar->Add(*plain);
        bar->Add(*second);
        for (int object : order)
        {
            switch (object)
            {
                case 0: bar.reset(); break;
                case 1: group.reset(); break;
                case 2: first.reset(); break;
                case 3: second.reset(); break;
                default: plain.reset(); break;
            }
            if (bar)
            {
                std::vector<int> icons;
                for (const Gui::Button &button : bar->con.Members())
                    icons.push_back(button.icon);
                std::vector<int> expected;
                for (const Gui::Button *button : {static_cast<Gui::Button *>(first.get()), plain.get(), static_cast<Gui::Button *>(second.get())})
                {
                    if (button)
                        expected.push_back(button->icon);
                }
                EXPECT_EQ(icons, expected);
            }
            if (group)
            {
                EXPECT_EQ(group->con.Size(), std::size_t(first != nullptr) + std::size_t(second != nullptr));
            }
            // A group going first leaves its radio buttons in no group.
            for (Gui::RadioButton *radio : {first.get(), second.get()})
            {
                if (radio && !group)
                {
                    EXPECT_EQ(radio->group_endpoint.GetList(), nullptr);
                }
            }
        }
    }
    while (std::next_permutation(order.begin(), order.end()));
}
