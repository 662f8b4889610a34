#include "foundation/json_view.h"

#include <cmath>

#include "foundation/error.h"

namespace Json
{
    void View::ExpectedKind(const char *kind) const
    {
        Error("Expected JSON element `", path, "` to be ", kind, ".");
    }

    template <typename T>
    const T &View::Get(const char *kind) const
    {
        const T *ret = value ? std::get_if<T>(&value->variant) : nullptr;
        if (!ret)
            ExpectedKind(kind);
        return *ret;
    }

    View View::Member(const std::string &key) const
    {
        const Object &object = GetObject();
        auto it = object.find(key);
        if (it == object.end())
            Error("Attempt to access nonexistent element `", key, "` of JSON object `", path, "`.");
        return View(&it->second, path.empty() ? key : Str(path, ".", key));
    }

    View View::Element(std::int32_t index) const
    {
        const Array &array = GetArray();
        if (index < 0 || std::size_t(index) >= array.size())
        {
            Error("Attempt to access element #", index, " of JSON object `", path, "`, but it only contains ",
                array.size(), " elements.");
        }
        return View(&array[std::size_t(index)], Str(path, "[", index, "]"));
    }

    std::int32_t View::GetInteger() const
    {
        return Get<std::int32_t>("an integer");
    }

    double View::GetReal() const
    {
        if (value)
        {
            if (auto integer = std::get_if<std::int32_t>(&value->variant))
                return *integer;
        }
        return Get<double>("a real number");
    }

    bool View::GetBool() const
    {
        return Get<bool>("a boolean");
    }

    std::string View::GetString() const
    {
        return Get<std::string>("a string");
    }

    const Array &View::GetArray() const
    {
        return Get<Array>("an array");
    }

    const Object &View::GetObject() const
    {
        return Get<Object>("an object");
    }

    namespace
    {
        void WriteString(const std::string &string, std::ostream &stream)
        {
            stream << '"';
            for (char ch : string)
            {
                switch (ch)
                {
                  case '"': stream << "\\\""; break;
                  case '\\': stream << "\\\\"; break;
                  case '\b': stream << "\\b"; break;
                  case '\f': stream << "\\f"; break;
                  case '\n': stream << "\\n"; break;
                  case '\r': stream << "\\r"; break;
                  case '\t': stream << "\\t"; break;
                  default:
                    if ((unsigned char)ch < 0x20)
                        stream << fmt::format("\\u{:04x}", (unsigned char)ch);
                    else
                        stream << ch;
                    break;
                }
            }
            stream << '"';
        }

        void WriteReal(double real, std::ostream &stream)
        {
            if (!std::isfinite(real))
                Error("Unable to write the non-finite number ", real, " as JSON.");
            // The shortest text that reads back to the same double; ".0" keeps an integral one a real.
            std::string text = fmt::format("{}", real);
            if (text.find_first_of(".e") == std::string::npos)
                text += ".0";
            stream << text;
        }

        void WriteValue(const Value &value, std::ostream &stream)
        {
            std::visit([&]<typename T>(const T &alternative)
            {
                if constexpr (std::is_same_v<T, std::monostate>)
                {
                    stream << "null";
                }
                else if constexpr (std::is_same_v<T, bool>)
                {
                    stream << (alternative ? "true" : "false");
                }
                else if constexpr (std::is_same_v<T, std::int32_t>)
                {
                    stream << Str(alternative);
                }
                else if constexpr (std::is_same_v<T, double>)
                {
                    WriteReal(alternative, stream);
                }
                else if constexpr (std::is_same_v<T, std::string>)
                {
                    WriteString(alternative, stream);
                }
                else if constexpr (std::is_same_v<T, Array>)
                {
                    stream << '[';
                    for (std::size_t i = 0; i < alternative.size(); i++)
                    {
                        if (i > 0)
                            stream << ',';
                        WriteValue(alternative[i], stream);
                    }
                    stream << ']';
                }
                else
                {
                    stream << '{';
                    bool first = true;
                    for (const auto &[key, member] : alternative)
                    {
                        if (!first)
                            stream << ',';
                        first = false;
                        WriteString(key, stream);
                        stream << ':';
                        WriteValue(member, stream);
                    }
                    stream << '}';
                }
            }, value.variant);
        }
    }

    void Write(const View &view, std::ostream &stream)
    {
        if (view.value)
            WriteValue(*view.value, stream);
        else
            stream << "null";
    }
}
