// Poly::Storage: the owning holder of one object of a registered polymorphic class, with its class's record.
#pragma once

#include <concepts>
#include <cstddef>
#include <new>
#include <utility>

namespace Refl::Polymorphic::impl
{
    // The record of conversion functions of one class derived from Base (see "foundation/refl_polymorphic.h").
    template <typename Base>
    struct PolyStorageData;
}

namespace Poly
{
    template <typename Base, typename Data = Refl::Polymorphic::impl::PolyStorageData<Base>>
    class Storage
    {
        std::byte *block = nullptr; // The object's memory; null when empty.
        Base *object = nullptr;
        const Data *data = nullptr;

      public:
        // An empty holder.
        Storage() = default;

        // A new Derived made from `args`, with the record of its class.
        template <std::derived_from<Base> Derived, typename ...P>
        [[nodiscard]] static Storage Make(const Data &data, P &&...args)
        {
            static_assert(alignof(Derived) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
            Storage ret;
            ret.block = new std::byte[sizeof(Derived)];
            try
            {
                ret.object = ::new(ret.block) Derived(std::forward<P>(args)...);
            }
            catch (...)
            {
                delete[] ret.block;
                ret.block = nullptr;
                throw;
            }
            ret.data = &data;
            return ret;
        }

        Storage(Storage &&other) noexcept
        {
            swap(*this, other);
        }

        Storage &operator=(Storage &&other) noexcept
        {
            Storage taken(std::move(other));
            swap(*this, taken);
            return *this;
        }

        ~Storage()
        {
            Reset();
        }

        friend void swap(Storage &a, Storage &b) noexcept
        {
            std::swap(a.block, b.block);
            std::swap(a.object, b.object);
            std::swap(a.data, b.data);
        }

        // Destroys the object through its virtual destructor, then releases its memory.
        void Reset()
        {
            if (!block)
                return;
            object->~Base();
            delete[] block;
            block = nullptr;
            object = nullptr;
            data = nullptr;
        }

        [[nodiscard]] bool IsEmpty() const {return !block;}
        [[nodiscard]] explicit operator bool() const {return block;}
        [[nodiscard]] Base *Get() const {return object;}
        [[nodiscard]] Base &operator*() const {return *object;}
        [[nodiscard]] Base *operator->() const {return object;}
        // The record of the object's class; null when empty.
        [[nodiscard]] const Data *GetData() const {return data;}
    };
}
