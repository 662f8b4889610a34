/*
 * Holds the built-in OpenGL function table and fills it by name through a caller-supplied getter,
 * undoing a partial fill when it fails. The per-name wrappers read `current_table`, which starts
 * at this table. Pending errors are drained from glGetError and named through a single lookup
 * table in two spellings. The debug namespace sends that text through replaceable sink and failure
 * hooks.
 */
#include "interface/cglbind.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace cglbind
{
    namespace
    {
        // The value-initialized `slots{}` starts every slot as null, which LoadFunction treats as
        // empty.
        FunctionTable default_table;

        // The one table of OpenGL error names.
        struct NamedError {GLenum code; const char *name;};
        constexpr NamedError error_names[] = {
            {GL_INVALID_ENUM, "invalid enum"},
            {GL_INVALID_VALUE, "invalid value"},
            {GL_INVALID_OPERATION, "invalid operation"},
            {GL_OUT_OF_MEMORY, "out of memory"},
            {GL_INVALID_FRAMEBUFFER_OPERATION, "invalid framebuffer operation"},
        };

        std::string ErrorName(GLenum error, ErrorNameStyle style)
        {
            for (const NamedError &named : error_names)
            {
                if (named.code != error)
                    continue;
                std::string name = named.name;
                if (style == ErrorNameStyle::error_message)
                    name[0] = char(std::toupper((unsigned char)name[0]));
                return name;
            }
            return style == ErrorNameStyle::error_message ? "Unknown error" : "???";
        }
    }

    FunctionTable *current_table = &default_table;

    FunctionTable *DefaultFunctionTable()
    {
        return &default_table;
    }

    bool LoadFunction(int slot, std::vector<int> &loaded, const FunctionGetter &getter, const char *name)
    {
        // The slot is taken from whatever table `current_table` points at when the call is made.
        AnyFunction &target = current_table->slots[slot];
        // A slot that is already filled, such as a fake set by a test, is kept. It is not added to
        // `loaded`, so a rollback leaves it alone.
        if (target)
            return true;
        target = reinterpret_cast<AnyFunction>(getter(name));
        if (!target)
            return false;
        loaded.push_back(slot);
        return true;
    }

    bool LoadPrimaryFunctions(const FunctionGetter &getter, bool raise)
    {
        std::vector<int> loaded;
        // With room reserved, push_back does not allocate inside the loop.
        loaded.reserve(function_count);

        // Only the slots filled by this call are emptied, so a failed load leaves the table as it found it.
        auto roll_back = [&]
        {
            for (int slot : loaded)
                current_table->slots[slot] = nullptr;
        };

        bool complete = true;
        try
        {
            // `complete` in the condition stops the loop at the first missing name, so later slots
            // stay untouched.
            for (int slot = 0; slot < function_count && complete; slot++)
                complete = LoadFunction(slot, loaded, getter, function_names[slot]);
        }
        catch (...)
        {
            // A getter that throws gets the same rollback as a missing name, and the exception
            // then reaches the caller.
            roll_back();
            throw;
        }

        if (complete)
            return true;
        roll_back();
        if (raise)
            throw std::runtime_error("cglbind: Unable to load primary OpenGL functions.");
        return false;
    }

    bool LoadExtension(const std::string &name, bool raise)
    {
        if (raise)
            throw std::runtime_error("cglbind: Unknown extension: " + name);
        return false;
    }

    GLenum GetError()
    {
        return glGetError();
    }

    std::string PendingErrorNames(ErrorNameStyle style)
    {
        std::string names;
        // Each glGetError call returns one pending error. With invalid enum and out of memory
        // pending, the result is "invalid enum, out of memory".
        while (GLenum error = glGetError())
        {
            if (!names.empty())
                names += ", ";
            names += ErrorName(error, style);
        }
        return names;
    }

    namespace debug
    {
        std::function<void(const char *text)> MessageSink = [](const char *text)
        {
            std::printf("%s\n", text);
            // The default failure action terminates, which would drop buffered text.
            std::fflush(stdout);
        };

        std::function<void()> FailureAction = []
        {
            std::terminate();
        };

        void Log(const char *text)
        {
            // Calling an empty std::function throws, so a sink set to empty silences logging
            // instead.
            if (MessageSink)
                MessageSink(text);
        }

        void Log(const std::string &text)
        {
            Log(text.c_str());
        }

        void CheckErrors()
        {
            std::string names = PendingErrorNames(ErrorNameStyle::debug_report);
            if (names.empty())
                return;

            const std::string rule(50, '#');
            Log("");
            Log(rule);
            Log("OPENGL ERROR: " + names);
            Log(rule);

            // This runs only when at least one error was reported above.
            if (FailureAction)
                FailureAction();
        }
    }
}
