// Recording fakes of OpenGL functions, for tests of code that calls OpenGL where no context is needed.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "interface/cglbind.h"

namespace TestSupport
{
    // Points the current OpenGL table at a table of fakes for its lifetime. Calls of the functions given to `Record`
    // are logged as "glName(arg, arg)": numbers in decimal, strings in quotes, pointers as "ptr" when they point at
    // memory, otherwise in hexadecimal (offsets into buffers, "0x0" for null). Every other slot is empty, so calling it
    // crashes the test.
    class GlRecorder
    {
      public:
        std::vector<std::string> calls;
        cglbind::FunctionTable table;

        GlRecorder() : previous(cglbind::current_table)
        {
            cglbind::current_table = &table;
            Instance() = this;
        }
        GlRecorder(const GlRecorder &) = delete;
        GlRecorder &operator=(const GlRecorder &) = delete;
        ~GlRecorder()
        {
            cglbind::current_table = previous;
            Instance() = nullptr;
        }

        // Logs the calls of `function`; `behaviour`, when given, runs on each call and gives the result (else 0).
        template <int Slot, typename R, typename ...P>
        void Record(cglbind::Function<Slot, R (APIENTRYP)(P...)> function, std::type_identity_t<std::function<R(P...)>> behaviour = {})
        {
            behaviours[Slot] = std::move(behaviour);
            table.Set(function, &Call<Slot, R, P...>);
        }

        // Takes the calls logged so far and starts a new log.
        std::vector<std::string> Take()
        {
            return std::exchange(calls, {});
        }

      private:
        cglbind::FunctionTable *previous;
        std::array<std::any, cglbind::function_count> behaviours;

        static GlRecorder *&Instance()
        {
            static GlRecorder *instance = nullptr;
            return instance;
        }

        template <typename T>
        static std::string Format(T value)
        {
            if constexpr (std::is_same_v<T, const GLchar *>)
                return value ? fmt::format("\"{}\"", value) : "null";
            else if constexpr (std::is_pointer_v<T>)
                return reinterpret_cast<std::uintptr_t>(value) < 0x10000 ? fmt::format("{}", fmt::ptr(value)) : "ptr";
            else if constexpr (std::is_same_v<T, GLboolean>)
                return fmt::format("{}", int(value));
            else
                return fmt::format("{}", value);
        }

        template <int Slot, typename R, typename ...P>
        static R APIENTRY Call(P ...params)
        {
            GlRecorder &self = *Instance();
            std::string text = std::string(cglbind::function_names[Slot]) + "(";
            ((text += Format(params), text += ", "), ...);
            if constexpr (sizeof...(P) > 0)
                text.resize(text.size() - 2);
            self.calls.push_back(text + ")");

            auto &behaviour = std::any_cast<std::function<R(P...)> &>(self.behaviours[Slot]);
            if (behaviour)
                return behaviour(params...);
            return R();
        }
    };
}
