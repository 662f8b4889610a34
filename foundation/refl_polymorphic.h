// Refl::Polymorphic: per polymorphic base, the registry of its derived classes by name (filled by static
// initialisers, finalised once, then looked up by name or index), and Refl::Interface_Polymorphic, which writes a
// Poly::Storage as its class name followed by the object's own form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "foundation/poly_storage.h"
#include "foundation/preprocessor.h"
#include "foundation/refl_interface.h"
#include "foundation/refl_text.h"
#include "foundation/type_name.h"

// Registers Derived under its short name in the class list of Base, from a static initialiser:
//     REFL_REGISTER_POLYMORPHIC(MapPoints::Base, MapPoints::Exit)
// Base must derive from Meta::with_virtual_destructor<Base>; Derived must have a reflection interface. It may stand
// in Derived's header (every file that includes it registers the class, only the first time counts) or in its source
// file; but a static library's object file that nothing refers to is left out of the program, and its registration
// with it, so a source file that holds nothing but classes found by name should not be the only place.
#define REFL_REGISTER_POLYMORPHIC(Base, Derived) \
    [[maybe_unused]] static const bool ZREFL_CAT(zrefl_registered_, __COUNTER__) = \
        (::Refl::Polymorphic::RegisterDerivedClass<Base, Derived>(), true);

namespace Refl::Polymorphic
{
    // Finalises every class list once per process: sorts each by name and gives each class its index. Later
    // registrations are fatal. Called before any lookup, construction or conversion.
    void FinalizeClassLists();

    namespace impl
    {
        // Base has at most this many classes: indices 0 to 0xFFFC, with 0xFFFF kept for an empty holder.
        constexpr std::size_t max_classes = 0xFFFD;

        template <typename Base>
        using Storage = Poly::Storage<Base, PolyStorageData<Base>>;

        template <typename Base>
        struct PolyStorageData
        {
            const std::uint64_t *index;
            const char *name;
            void (*to_string)(const Storage<Base> &holder, Stream::Output &output, const ToStringOptions &options, Refl::impl::ToStringState state);
            void (*from_string)(Storage<Base> &holder, Stream::Input &input, const FromStringOptions &options);
            void (*to_binary)(const Storage<Base> &holder, Stream::Output &output, const ToBinaryOptions &options);
            void (*from_binary)(Storage<Base> &holder, Stream::Input &input, const FromBinaryOptions &options);
            Storage<Base> (*copy)(const Storage<Base> &holder); // Null for a class that cannot be copied.
        };

        template <typename Base>
        struct ClassEntry
        {
            const char *name;
            Storage<Base> (*factory)();
            std::uint64_t *index;
        };

        // Made on first use, so the order of the source files' static initialisers does not matter.
        template <typename Base>
        std::vector<ClassEntry<Base>> &ClassList()
        {
            static std::vector<ClassEntry<Base>> list;
            return list;
        }

        [[nodiscard]] bool ClassListsFinalized();
        // Queues the finaliser of a base (fatal once the lists are finalised).
        void QueueBaseFinalizer(const char *base_name, void (*finalizer)());

        // Where finalisation writes the class's position; all ones until then.
        template <typename Base, typename Derived>
        constinit inline std::uint64_t class_index = std::uint64_t(-1);

        template <typename Base, typename Derived>
        struct ClassFunctions
        {
            static const Derived &Object(const Storage<Base> &holder) {return static_cast<const Derived &>(*holder);}
            static Derived &Object(Storage<Base> &holder) {return static_cast<Derived &>(*holder);}

            static void ToString(const Storage<Base> &holder, Stream::Output &output, const ToStringOptions &options, Refl::impl::ToStringState state)
            {
                Interface<Derived>().ToString(Object(holder), output, options, state);
            }
            static void FromString(Storage<Base> &holder, Stream::Input &input, const FromStringOptions &options)
            {
                Interface<Derived>().FromString(Object(holder), input, options, {});
            }
            static void ToBinary(const Storage<Base> &holder, Stream::Output &output, const ToBinaryOptions &options)
            {
                Interface<Derived>().ToBinary(Object(holder), output, options, {});
            }
            static void FromBinary(Storage<Base> &holder, Stream::Input &input, const FromBinaryOptions &options)
            {
                Interface<Derived>().FromBinary(Object(holder), input, options, {});
            }
            static Storage<Base> Copy(const Storage<Base> &holder);
            static Storage<Base> Factory();
        };

        template <typename Base, typename Derived>
        constexpr PolyStorageData<Base> class_record = {
            &class_index<Base, Derived>,
            Meta::ShortTypeName<Derived>(),
            &ClassFunctions<Base, Derived>::ToString,
            &ClassFunctions<Base, Derived>::FromString,
            &ClassFunctions<Base, Derived>::ToBinary,
            &ClassFunctions<Base, Derived>::FromBinary,
            std::is_copy_constructible_v<Derived> ? &ClassFunctions<Base, Derived>::Copy : nullptr,
        };

        template <typename Base, typename Derived>
        Storage<Base> ClassFunctions<Base, Derived>::Copy(const Storage<Base> &holder)
        {
            if constexpr (std::is_copy_constructible_v<Derived>)
                return Storage<Base>::template Make<Derived>(class_record<Base, Derived>, Object(holder));
            else
                return {};
        }

        template <typename Base, typename Derived>
        Storage<Base> ClassFunctions<Base, Derived>::Factory()
        {
            return Storage<Base>::template Make<Derived>(class_record<Base, Derived>);
        }

        // Byte-wise order of NUL-terminated names (a prefix sorts first).
        inline bool NameLess(const char *a, const char *b)
        {
            return std::strcmp(a, b) < 0;
        }

        // Appends one class; the registration calls it once per class.
        template <typename Base>
        void AddClass(const char *name, const char *full_name, Storage<Base> (*factory)(), std::uint64_t *index)
        {
            if (ClassListsFinalized())
            {
                HardError("Attempt to register polymorphic class `", full_name, "` (derived from `", Meta::TypeName<Base>(),
                    "`) after class lists were finalized.");
            }
            std::vector<ClassEntry<Base>> &list = ClassList<Base>();
            if (list.size() >= max_classes)
                HardError("Attempt to register too many polymorphic classes for base `", Meta::TypeName<Base>(), "`.");
            list.push_back({name, factory, index});
        }
    }

    // Sorts the class list of Base by name, refuses (fatally) two classes of one name, and numbers the classes.
    template <typename Base>
    void FinalizeBase()
    {
        std::vector<impl::ClassEntry<Base>> &list = impl::ClassList<Base>();
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) {return impl::NameLess(a.name, b.name);});
        auto same = std::adjacent_find(list.begin(), list.end(), [](const auto &a, const auto &b) {return std::strcmp(a.name, b.name) == 0;});
        if (same != list.end())
            HardError("Duplicate derived class `", same->name, "` registered for base `", Meta::TypeName<Base>(), "`.");
        for (std::size_t i = 0; i < list.size(); i++)
            *list[i].index = i;
    }

    template <typename Base>
    void RegisterBaseFinalizer()
    {
        [[maybe_unused]] static const bool queued = (impl::QueueBaseFinalizer(Meta::TypeName<Base>(), &FinalizeBase<Base>), true);
    }

    template <typename Base, typename Derived>
    void RegisterDerivedClass()
    {
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        RegisterBaseFinalizer<Base>();
        impl::AddClass<Base>(Meta::ShortTypeName<Derived>(), Meta::TypeName<Derived>(),
            &impl::ClassFunctions<Base, Derived>::Factory, &impl::class_index<Base, Derived>);
    }

    // The index of the class of that name under Base, or -1. The lists must be finalised already.
    template <typename Base>
    [[nodiscard]] std::int64_t FindClassIndex(const char *name)
    {
        const std::vector<impl::ClassEntry<Base>> &list = impl::ClassList<Base>();
        auto it = std::lower_bound(list.begin(), list.end(), name, [](const auto &entry, const char *n) {return impl::NameLess(entry.name, n);});
        if (it == list.end() || std::strcmp(it->name, name) != 0)
            return -1;
        return it - list.begin();
    }

    // A new default object of the class at `index`; all ones gives an empty holder.
    template <typename Base>
    [[nodiscard]] Poly::Storage<Base> ConstructByIndex(std::uint64_t index)
    {
        FinalizeClassLists();
        if (index == std::uint64_t(-1))
            return {};
        const std::vector<impl::ClassEntry<Base>> &list = impl::ClassList<Base>();
        if (index >= list.size())
            Error("Polymorphic class index is invalid: ", index, ".");
        return list[index].factory();
    }
}

namespace Refl
{
    template <typename T>
    class Interface_Polymorphic;

    template <typename Base>
    class Interface_Polymorphic<Poly::Storage<Base>> final : public InterfaceBasic<Poly::Storage<Base>>
    {
        using Storage = Poly::Storage<Base>;

        static constexpr std::uint64_t empty_index = 0xFFFF;

      public:
        void ToString(const Storage &object, Stream::Output &output, const ToStringOptions &options, impl::ToStringState state) const override
        {
            if (object.IsEmpty())
            {
                output.WriteByte('0');
                return;
            }
            Polymorphic::FinalizeClassLists();
            impl::WriteText(output, object.GetData()->name);
            if (options.pretty)
                output.WriteByte(' ');
            object.GetData()->to_string(object, output, options, state);
        }

        void FromString(Storage &object, Stream::Input &input, const FromStringOptions &options, impl::DefaultState<FromStringOptions>) const override
        {
            std::string name;
            input.Extract(Stream::Char::Is([](char ch) {return Stream::Char::IsAlnum(ch) || ch == '_';}, "class name"), &name);
            if (name == "0")
            {
                object.Reset();
                return;
            }

            impl::WithInputPrefix(input, [&]
            {
                Polymorphic::FinalizeClassLists();
                std::int64_t index = Polymorphic::FindClassIndex<Base>(name.c_str());
                if (index < 0)
                    Error("Unknown polymorphic class name: `", name, "`.");
                object = Polymorphic::ConstructByIndex<Base>(std::uint64_t(index));
            });
            SkipWhitespaceAndComments(input);
            object.GetData()->from_string(object, input, options);
        }

        void ToBinary(const Storage &object, Stream::Output &output, const ToBinaryOptions &options, impl::DefaultState<ToBinaryOptions>) const override
        {
            Polymorphic::FinalizeClassLists();
            impl::WriteLittleEndian(output, object.IsEmpty() ? empty_index : *object.GetData()->index, 2);
            if (!object.IsEmpty())
                object.GetData()->to_binary(object, output, options);
        }

        void FromBinary(Storage &object, Stream::Input &input, const FromBinaryOptions &options, impl::DefaultState<FromBinaryOptions>) const override
        {
            std::uint64_t index = input.ReadLittleEndian<std::uint16_t>();
            if (index == empty_index)
            {
                object.Reset();
                return;
            }
            impl::WithInputPrefix(input, [&] {object = Polymorphic::ConstructByIndex<Base>(index);});
            object.GetData()->from_binary(object, input, options);
        }
    };

    namespace impl
    {
        template <typename Base>
        struct SelectInterface<Poly::Storage<Base>> {using type = Interface_Polymorphic<Poly::Storage<Base>>;};
    }
}
