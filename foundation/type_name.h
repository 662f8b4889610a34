// Meta::TypeName and Meta::ShortTypeName: a type's name as written in the source, for messages and registries.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Meta
{
    namespace impl
    {
        template <typename T>
        constexpr std::string_view RawTypeName()
        {
            // "... [with T = Name; std::string_view = ...]" on this compiler.
            std::string_view text = __PRETTY_FUNCTION__;
            text.remove_prefix(text.find("T = ") + 4);
            int depth = 0;
            std::size_t end = 0;
            while (end < text.size())
            {
                char ch = text[end];
                if (ch == '<' || ch == '(' || ch == '[')
                    depth++;
                else if ((ch == '>' || ch == ')') && depth > 0)
                    depth--;
                else if ((ch == ';' || ch == ']') && depth-- == 0)
                    break;
                end++;
            }
            return text.substr(0, end);
        }

        // The last component of a qualified name ("Start" for "MapPoints::Start").
        constexpr std::string_view LastComponent(std::string_view name)
        {
            int depth = 0;
            std::size_t start = 0;
            for (std::size_t i = 0; i < name.size(); i++)
            {
                if (name[i] == '<')
                    depth++;
                else if (name[i] == '>')
                    depth--;
                else if (depth == 0 && name[i] == ':')
                    start = i + 1;
            }
            return name.substr(start);
        }

        // A NUL-terminated copy in static storage.
        template <std::string_view (*Get)()>
        struct Terminated
        {
            static constexpr auto storage = []
            {
                std::array<char, Get().size() + 1> ret{};
                for (std::size_t i = 0; i < Get().size(); i++)
                    ret[i] = Get()[i];
                return ret;
            }();
        };

        template <typename T> constexpr std::string_view FullName() {return RawTypeName<T>();}
        template <typename T> constexpr std::string_view ShortName() {return LastComponent(RawTypeName<T>());}
    }

    // The name with its namespaces, for example "MapPoints::Start".
    template <typename T>
    [[nodiscard]] constexpr const char *TypeName()
    {
        return impl::Terminated<impl::FullName<T>>::storage.data();
    }

    // The name without its namespaces, for example "Start".
    template <typename T>
    [[nodiscard]] constexpr const char *ShortTypeName()
    {
        return impl::Terminated<impl::ShortName<T>>::storage.data();
    }
}
