// Scenarios for the fatal misuses of the polymorphic class registry. Every class is registered inside its scenario,
// so that no other scenario of this program meets it when the class lists are finalised.
#include <cstdio>

#include "foundation/reflection.h"
#include "tests/children/scenario.h"

namespace RegistryScenarios
{
    struct DuplicateBase : Meta::with_virtual_destructor<DuplicateBase> {REFL_STRUCT(DuplicateBase)};
    namespace A {struct Thing : DuplicateBase {REFL_STRUCT(Thing, DuplicateBase)};}
    namespace B {struct Thing : DuplicateBase {REFL_STRUCT(Thing, DuplicateBase)};}

    struct LateBase : Meta::with_virtual_destructor<LateBase> {REFL_STRUCT(LateBase)};
    struct Late : LateBase {REFL_STRUCT(Late, LateBase)};

    struct EarlyBase : Meta::with_virtual_destructor<EarlyBase> {REFL_STRUCT(EarlyBase)};
    struct First : EarlyBase {REFL_STRUCT(First, EarlyBase)};
    struct Second : EarlyBase {REFL_STRUCT(Second, EarlyBase)};

    struct ManyBase : Meta::with_virtual_destructor<ManyBase> {REFL_STRUCT(ManyBase)};
    struct Many : ManyBase {REFL_STRUCT(Many, ManyBase)};
}

using namespace RegistryScenarios;
using namespace Refl::Polymorphic;

TEST_CHILD_SCENARIO(registry_duplicate_name)
{
    RegisterDerivedClass<DuplicateBase, A::Thing>();
    RegisterDerivedClass<DuplicateBase, B::Thing>();
    FinalizeClassLists();
}

TEST_CHILD_SCENARIO(registry_base_after_finalization)
{
    FinalizeClassLists();
    RegisterDerivedClass<LateBase, Late>();
}

TEST_CHILD_SCENARIO(registry_class_after_finalization)
{
    RegisterDerivedClass<EarlyBase, First>();
    FinalizeClassLists();
    RegisterDerivedClass<EarlyBase, Second>();
}

TEST_CHILD_SCENARIO(registry_too_many_classes)
{
    // The same class entered again and again stands for that many classes: only the count matters here.
    static std::uint64_t index = std::uint64_t(-1);
    for (std::size_t i = 0; i < impl::max_classes; i++)
        impl::AddClass<ManyBase>("Many", "RegistryScenarios::Many", &impl::ClassFunctions<ManyBase, Many>::Factory, &index);
    std::printf("%zu classes registered\n", impl::ClassList<ManyBase>().size());
    std::fflush(stdout);
    impl::AddClass<ManyBase>("Many", "RegistryScenarios::Many", &impl::ClassFunctions<ManyBase, Many>::Factory, &index);
}
