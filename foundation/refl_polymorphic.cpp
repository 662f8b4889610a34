/*
 * Holds the process-wide queue of per-base finalisers that registrations fill, and runs it once.
 * FinalizeClassLists sets both flags before calling the finalisers, so any registration reached
 * during or after finalisation is fatal. It then empties the queue, and every later call returns
 * at once.
 */
#include "foundation/refl_polymorphic.h"

namespace Refl::Polymorphic
{
    namespace
    {
        struct Registry
        {
            std::vector<void (*)()> finalizers; // One per base, in the order the bases got their first class.
            bool finalized = false;
            bool done = false;
        };

        Registry &GetRegistry()
        {
            // A function-local static, built on its first call, so static initialisers in other
            // source files can queue into it in any order.
            static Registry registry;
            return registry;
        }
    }

    bool impl::ClassListsFinalized()
    {
        return GetRegistry().finalized;
    }

    void impl::QueueBaseFinalizer(const char *base_name, void (*finalizer)())
    {
        Registry &registry = GetRegistry();
        if (registry.finalized)
            HardError("Attempt to register polymorphic base `", base_name, "` after class lists were finalized.");
        registry.finalizers.push_back(finalizer);
    }

    void FinalizeClassLists()
    {
        Registry &registry = GetRegistry();
        if (registry.done)
            return;
        registry.done = true;
        registry.finalized = true;
        for (auto finalizer : registry.finalizers)
            finalizer();
        registry.finalizers.clear();
    }
}
