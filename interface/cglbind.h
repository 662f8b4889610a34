// cglbind: the program's own table of OpenGL 3.2 core functions; every OpenGL call goes through it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Types and constants only: the functions themselves are looked up by name, never linked.
#include <GL/glcorearb.h>

namespace cglbind
{
    // One slot per OpenGL 3.2 core entry point.
    inline constexpr int function_count = 316;

    // Slots hold untyped pointers; the wrapper of each name casts its slot back to the real signature.
    using AnyFunction = void (APIENTRYP)();

    template <int Slot, typename Pointer> struct Function;

    struct FunctionTable
    {
        std::array<AnyFunction, function_count> slots{};

        // Puts a function of the right signature into the slot of `function`, e.g. `table.Set(glViewport, fake)`.
        template <int Slot, typename Pointer>
        void Set(Function<Slot, Pointer>, std::type_identity_t<Pointer> pointer)
        {
            slots[Slot] = reinterpret_cast<AnyFunction>(pointer);
        }

        template <int Slot, typename Pointer>
        [[nodiscard]] Pointer Get(Function<Slot, Pointer>) const
        {
            return reinterpret_cast<Pointer>(slots[Slot]);
        }
    };

    // The table every call reads; it points at the built-in table unless a test points it at fakes.
    extern FunctionTable *current_table;

    // The built-in table, filled by the window.
    [[nodiscard]] FunctionTable *DefaultFunctionTable();

    // The callable behind one OpenGL name: one load of the current table, one of the slot, one indirect call.
    template <int Slot, typename R, typename ...P>
    struct Function<Slot, R (APIENTRYP)(P...)>
    {
        using Pointer = R (APIENTRYP)(P...);
        static constexpr int slot = Slot;

        R operator()(P ...params) const
        {
            return reinterpret_cast<Pointer>(current_table->slots[Slot])(params...);
        }
    };

    // Looks a function up by name; returns null when there is none.
    using FunctionGetter = std::function<void *(const char *name)>;

    // Fills every empty slot of the current table through `getter`. When one is missing, the slots this call filled
    // are emptied again, and the call raises (with `raise`) or returns false.
    bool LoadPrimaryFunctions(const FunctionGetter &getter, bool raise);

    template <typename F> requires std::is_invocable_r_v<void *, F, const char *>
    bool LoadPrimaryFunctions(F getter, bool raise)
    {
        return LoadPrimaryFunctions(FunctionGetter(std::move(getter)), raise);
    }

    // Fills one slot unless it is already filled; a filled slot is appended to `loaded`. False when the getter has nothing.
    bool LoadFunction(int slot, std::vector<int> &loaded, const FunctionGetter &getter, const char *name);

    // The loader knows no extension: raises "cglbind: Unknown extension: ..." with `raise`, else returns false.
    bool LoadExtension(const std::string &name, bool raise);

    // glGetError through the current table.
    [[nodiscard]] GLenum GetError();

    // How error names are written: the debug report's ("invalid enum", "???" for a code without a name) or the
    // frame check's error message ("Invalid enum", "Unknown error").
    enum class ErrorNameStyle {debug_report, error_message};

    // Reads glGetError until it gives 0 and joins the names of the errors read with ", "; empty when none was pending.
    [[nodiscard]] std::string PendingErrorNames(ErrorNameStyle style);

    // Turning pending OpenGL errors into text, for debugging; the program itself does not use it.
    namespace debug
    {
        // Receives every text; by default writes it and a line break to the standard output.
        extern std::function<void(const char *text)> MessageSink;
        // Runs after errors were reported; by default `std::terminate`.
        extern std::function<void()> FailureAction;

        void Log(const char *text);
        void Log(const std::string &text);

        // Reports every pending OpenGL error to the sink, then runs the failure action; nothing when there is none.
        void CheckErrors();
    }
}

#include "generated/gl_functions.h"
