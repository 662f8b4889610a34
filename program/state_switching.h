// GameUtils::State: the program's screens as states registered by name, and the switch from one to the next.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

#include "foundation/meta.h"
#include "foundation/refl_polymorphic.h"
#include "foundation/refl_struct.h"

namespace GameUtils::State
{
    struct NextStateRequest;

    // The base of every screen. A state class registers itself by name:
    //     REFL_REGISTER_POLYMORPHIC(GameUtils::State::BasicState, States::Menu)
    class BasicState : public Meta::with_virtual_destructor<BasicState>
    {
      public:
        BasicState() = default;
        BasicState(const BasicState &) = delete;
        BasicState &operator=(const BasicState &) = delete;

        // Called once, right after construction, with the request's parameter text.
        virtual void Init(const std::string &params) = 0;
        // One tick; may ask for the next state through `next`.
        virtual void Tick(NextStateRequest &next) = 0;
        virtual void Render() = 0;
    };

    struct NextStateRequest
    {
        bool pending = false;
        std::int64_t class_index = -1; // In the class list of BasicState.
        std::string params;

        // Asks for the state registered under `name`; a second call before the switch replaces the first.
        void Set(const std::string &name, std::string params);
    };

    // The new state, built and given its parameters, when the request is pending (the request becomes idle);
    // an empty holder otherwise. An error of the state's Init leaves the request as it was.
    [[nodiscard]] Poly::Storage<BasicState> SwitchState(NextStateRequest &request);

    // Replaces `current` with the requested state when a request is pending; an idle request changes nothing.
    void ApplyStateRequest(Poly::Storage<BasicState> &current, NextStateRequest &request);
}

namespace Refl::impl
{
    // A state carries nothing to save: its text form is "()", its binary form empty.
    template <std::derived_from<GameUtils::State::BasicState> T>
    struct SelectInterface<T> {using type = Interface_Struct<T, EmptyTuple<T>>;};
}
