/*
 * Turns a screen's registered name into a class index when the switch is asked for, and builds
 * that class only when `ApplyStateRequest` finds the request pending. `SwitchState` consumes the
 * request, so one request yields one new screen.
 */
#include "program/state_switching.h"

#include <utility>

namespace GameUtils::State
{
    void NextStateRequest::Set(const std::string &name, std::string params)
    {
        Refl::Polymorphic::FinalizeClassLists();
        std::int64_t index = Refl::Polymorphic::FindClassIndex<BasicState>(name.c_str());
        if (index < 0)
            Error("Unknown polymorphic class name: `", name, "`.");
        pending = true;
        class_index = index;
        this->params = std::move(params);
    }

    Poly::Storage<BasicState> SwitchState(NextStateRequest &request)
    {
        if (!request.pending)
            return {};
        Poly::Storage<BasicState> ret;
        if (request.class_index != -1)
        {
            ret = Refl::Polymorphic::ConstructByIndex<BasicState>(std::uint64_t(request.class_index));
            ret->Init(request.params);
        }
        // Reset only after `Init` has returned, which keeps the request pending when `Init` raises
        // an error.
        request = NextStateRequest{};
        return ret;
    }

    void ApplyStateRequest(Poly::Storage<BasicState> &current, NextStateRequest &request)
    {
        if (request.pending)
            current = SwitchState(request);
    }
}
