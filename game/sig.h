// Sig: two-way connections between a list and its members, so that either side may be destroyed first: a member
// going away leaves its list, a list going away leaves its members unconnected.
#pragma once

#include <cstddef>
#include <ranges>
#include <vector>

namespace Sig
{
    template <typename Member>
    class Endpoint;

    // The list end: one slot per connected member, in the order of connection. Neither end can be copied or moved,
    // since the other end holds its address.
    template <typename Member>
    class List
    {
        friend class Endpoint<Member>;

        struct Slot
        {
            Endpoint<Member> *endpoint;
            Member *member;
        };
        std::vector<Slot> slots;

        void Erase(std::size_t index)
        {
            slots.erase(slots.begin() + std::ptrdiff_t(index));
            for (std::size_t i = index; i < slots.size(); i++)
                slots[i].endpoint->slot = i;
        }

      public:
        List() = default;
        List(const List &) = delete;
        List &operator=(const List &) = delete;
        ~List()
        {
            for (Slot &slot : slots)
                slot.endpoint->list = nullptr;
        }

        // Appends `member`, whose `endpoint` first leaves the list it was in.
        void Connect(Endpoint<Member> &endpoint, Member &member)
        {
            endpoint.Disconnect();
            slots.push_back({&endpoint, &member});
            endpoint.list = this;
            endpoint.slot = slots.size() - 1;
        }

        [[nodiscard]] std::size_t Size() const {return slots.size();}

        // The connected members, in order.
        [[nodiscard]] auto Members() const
        {
            return slots | std::views::transform([](const Slot &slot) -> Member & {return *slot.member;});
        }
    };

    // The member end, a field of the member.
    template <typename Member>
    class Endpoint
    {
        friend class List<Member>;

        List<Member> *list = nullptr;
        std::size_t slot = 0; // In the list's slots.

      public:
        Endpoint() = default;
        Endpoint(const Endpoint &) = delete;
        Endpoint &operator=(const Endpoint &) = delete;
        ~Endpoint() {Disconnect();}

        // The list this member is in, or null.
        [[nodiscard]] List<Member> *GetList() const {return list;}

        // Leaves the list; the members after it move up one place.
        void Disconnect()
        {
            if (!list)
                return;
            List<Member> *old = list;
            list = nullptr;
            old->Erase(slot);
        }
    };
}
