/*
 * Tests how the program switches between states. A request names a state registered with the
 * polymorphic class list. SwitchState builds and initialises that state and then clears the
 * request. ApplyStateRequest runs at the start of each tick. Logged states write their
 * construction, Init, Tick, Render and destruction into a shared log and count live instances in
 * `alive`, so each test can check the exact order of steps and that every state is destroyed.
 * MiniLoop copies the program loop's order, so a request made during one tick shows up only in the
 * next tick's log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/reflection.h"
#include "program/state_switching.h"
#include "tests/support/error_message.h"

namespace SwitchTest
{
    using GameUtils::State::BasicState;
    using GameUtils::State::NextStateRequest;

    std::vector<std::string> log;
    // Raised by each Logged constructor and lowered by its destructor.
    // RequestsTakeEffectAtTheNextTick compares it before and after its loop to see that every
    // state it built was destroyed.
    int alive = 0;

    // Logs what happens to it; on the tick numbered `switch_tick` it asks for `next` with `next_params`.
    class Logged : public BasicState
    {
        std::string name;
        int ticks = 0;
        // Ticks are counted from 1, so a value of 0 never matches and the state never asks to
        // switch (Gamma and Failing).
        int switch_tick;
        std::string next, next_params;

      protected:
        Logged(std::string name, int switch_tick, std::string next, std::string next_params)
            : name(std::move(name)), switch_tick(switch_tick), next(std::move(next)), next_params(std::move(next_params))
        {
            alive++;
            log.push_back(this->name + "()");
        }

      public:
        ~Logged() override
        {
            alive--;
            log.push_back("~" + name);
        }

        void Init(const std::string &params) override {log.push_back(name + ".Init(" + params + ")");}
        void Tick(NextStateRequest &request) override
        {
            log.push_back(name + ".Tick");
            // The increment comes before the check, so with switch_tick 1 the very first Tick
            // already sets the request.
            if (++ticks == switch_tick)
                request.Set(next, next_params);
        }
        void Render() override {log.push_back(name + ".Render");}
    };

    // The chain is: Alpha asks for Beta with params "3" on its first tick, Beta asks for Gamma
    // with empty params on its second tick, and Gamma never asks.
    struct Alpha : Logged {Alpha() : Logged("Alpha", 1, "Beta", "3") {}};
    struct Beta : Logged {Beta() : Logged("Beta", 2, "Gamma", "") {}};
    struct Gamma : Logged {Gamma() : Logged("Gamma", 0, "", "") {}};

    struct Failing : Logged
    {
        Failing() : Logged("Failing", 0, "", "") {}
        // The constructor has already logged "Failing()" when this throws, so the test can see
        // SwitchState destroy the half-made state through the "~Failing" entry.
        void Init(const std::string &params) override {throw std::runtime_error("Init failed with " + params);}
    };
}

// These are registered out of alphabetical order, yet RequestsNameRegisteredStates expects the
// indices to be in name order.
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, SwitchTest::Gamma)
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, SwitchTest::Alpha)
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, SwitchTest::Failing)
REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, SwitchTest::Beta)

namespace
{
    using GameUtils::State::BasicState;
    using GameUtils::State::NextStateRequest;
    using States = Poly::Storage<BasicState>;

    std::int64_t IndexOf(const char *name)
    {
        // Runs before every lookup so that the class lists are finalised before FindClassIndex
        // reads them, whichever test calls first.
        Refl::Polymorphic::FinalizeClassLists();
        return Refl::Polymorphic::FindClassIndex<BasicState>(name);
    }

    void ExpectIdle(const NextStateRequest &request)
    {
        EXPECT_FALSE(request.pending);
        EXPECT_EQ(request.class_index, -1);
        EXPECT_EQ(request.params, "");
    }

    // The loop's order: apply a pending request, then tick the current state; the frame renders after its ticks.
    struct MiniLoop
    {
        States current;
        NextStateRequest request;

        void Frame(int ticks)
        {
            for (int i = 0; i < ticks; i++)
            {
                // Applying the request before Tick means a request set during tick i takes effect
                // at the start of tick i+1. A frame with zero ticks applies nothing.
                GameUtils::State::ApplyStateRequest(current, request);
                if (current)
                    current->Tick(request);
            }
            if (current)
                current->Render();
        }
    };
}

TEST(StateSwitching, RequestsNameRegisteredStates)
{
    EXPECT_LT(IndexOf("Alpha"), IndexOf("Beta"));
    EXPECT_LT(IndexOf("Beta"), IndexOf("Failing"));
    EXPECT_LT(IndexOf("Failing"), IndexOf("Gamma"));
    EXPECT_GE(IndexOf("Alpha"), 0);

    NextStateRequest request;
    ExpectIdle(request);
    request.Set("Gamma", "first");
    // The second Set replaces the first, so only Beta with "second" remains.
    request.Set("Beta", "second");
    EXPECT_TRUE(request.pending);
    EXPECT_EQ(request.class_index, IndexOf("Beta"));
    EXPECT_EQ(request.params, "second");

    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{request.Set("beta", "third");}),
        "Unknown polymorphic class name: `beta`.");
    // Names are matched by case, so "beta" is unknown, and the failed Set leaves the earlier
    // request untouched.
    EXPECT_EQ(request.class_index, IndexOf("Beta"));
    EXPECT_EQ(request.params, "second");

    // States are not copied, and carry nothing in their text and binary forms.
    States state = Refl::FromText<States>("Beta ( /* nothing */ )");
    ASSERT_TRUE(state);
    EXPECT_STREQ(state.GetData()->name, "Beta");
    EXPECT_EQ(state.GetData()->copy, nullptr);
    EXPECT_EQ(Refl::ToText(state), "Beta()");
    EXPECT_EQ(Refl::ToText(state, {.pretty = true}), "Beta ()");
}

TEST(StateSwitching, SwitchBuildsInitialisesAndClears)
{
    SwitchTest::log.clear();
    NextStateRequest request;
    // An idle request yields an empty storage and builds nothing.
    EXPECT_TRUE(GameUtils::State::SwitchState(request).IsEmpty());
    EXPECT_TRUE(SwitchTest::log.empty());

    request.Set("Gamma", "level 7\n");
    States state = GameUtils::State::SwitchState(request);
    ASSERT_TRUE(state);
    EXPECT_STREQ(state.GetData()->name, "Gamma");
    EXPECT_EQ(SwitchTest::log, (std::vector<std::string>{"Gamma()", "Gamma.Init(level 7\n)"}));
    ExpectIdle(request);

    // A failing Init destroys the new state and leaves the request pending.
    request.Set("Failing", "x");
    EXPECT_THROW((void)GameUtils::State::SwitchState(request), std::runtime_error);
    EXPECT_TRUE(request.pending);
    EXPECT_EQ(request.class_index, IndexOf("Failing"));
    EXPECT_EQ(request.params, "x");
    EXPECT_EQ(SwitchTest::log.back(), "~Failing");

    // No registered class has the index 99.
    request.class_index = 99;
    EXPECT_EQ(TestSupport::ErrorMessageOf([&]{(void)GameUtils::State::SwitchState(request);}),
        "Polymorphic class index is invalid: 99.");
}

TEST(StateSwitching, RequestsTakeEffectAtTheNextTick)
{
    int alive_before = SwitchTest::alive;
    {
        MiniLoop loop;
        loop.request.Set("Alpha", "start");
        loop.Frame(0); // The first frame runs no tick and renders nothing.
        EXPECT_TRUE(loop.current.IsEmpty());

        SwitchTest::log.clear();
        loop.Frame(1);
        // Alpha asked for Beta in its tick; it is still the state that renders.
        EXPECT_EQ(SwitchTest::log, (std::vector<std::string>{"Alpha()", "Alpha.Init(start)", "Alpha.Tick", "Alpha.Render"}));
        EXPECT_TRUE(loop.request.pending);

        SwitchTest::log.clear();
        loop.Frame(1);
        // The new state is built and initialised before the old one is destroyed, so a failing
        // Init would leave Alpha in place.
        EXPECT_EQ(SwitchTest::log, (std::vector<std::string>{"Beta()", "Beta.Init(3)", "~Alpha", "Beta.Tick", "Beta.Render"}));
        ExpectIdle(loop.request);

        // An idle request keeps the current state; a request made in one tick of a frame is applied in the next.
        SwitchTest::log.clear();
        // Trace of the three ticks: tick 1 is Beta's second, and it requests Gamma. Tick 2 applies
        // the request (Gamma is built, Beta is destroyed) and then Gamma ticks. Tick 3 ticks Gamma
        // again with an idle request. Render runs once.
        loop.Frame(3);
        EXPECT_EQ(SwitchTest::log, (std::vector<std::string>{
            "Beta.Tick", "Gamma()", "Gamma.Init()", "~Beta", "Gamma.Tick", "Gamma.Tick", "Gamma.Render"}));
        // Only Gamma is still alive. It goes when the loop's storage leaves the scope.
        EXPECT_EQ(SwitchTest::alive, alive_before + 1);
    }
    EXPECT_EQ(SwitchTest::alive, alive_before);
}
