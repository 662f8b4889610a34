/*
 * Gives read access to a parsed JSON tree through views that pair a value with the root it came
 * from, and writes a tree back as compact JSON. Each accessor checks the variant alternative it
 * needs. A wrong kind, a missing member or an index out of range is reported with the element's
 * path. That path is rebuilt only at that point, by searching the root for the value's address.
 * Writing goes through a private writer that fills a 64 KiB block, visits the variant recursively
 * and must be flushed once at the end.
 */
#include "foundation/json_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "foundation/error.h"

namespace Json
{
    namespace
    {
        // Appends the path of `target` below `node` to `path` and returns true, or leaves `path` as it was and returns
        // false when `target` is not below `node`. An array's elements are found by their address alone.
        bool AppendPathBelow(const Value &node, const Value *target, std::string &path)
        {
            // Every failed step truncates back to this length, so one saved size undoes whatever a
            // deeper call had appended.
            std::size_t old_size = path.size();
            // Takes the step's text as a callback so the same undo-on-failure logic serves both
            // array indices and object keys; a child matching the target ends the search with its
            // step already in the path.
            auto descend = [&](const Value &child, auto &&append_step)
            {
                append_step();
                if (&child == target || AppendPathBelow(child, target, path))
                    return true;
                path.resize(old_size);
                return false;
            };
            auto step_to_element = [&](std::size_t index) {path.append(1, '[').append(std::to_string(index)).append(1, ']');};
            if (const Array *array = std::get_if<Array>(&node.variant))
            {
                // Compared through std::less, which orders every pointer, also one outside the array.
                std::less<const Value *> before;
                // Elements lie side by side, so a target in [data, data + size) is one of them and
                // its index is the pointer difference; a target at data + 2 gives "[2]" without
                // any search.
                if (!before(target, array->data()) && before(target, array->data() + array->size()))
                {
                    step_to_element(std::size_t(target - array->data()));
                    return true;
                }
                for (std::size_t i = 0; i < array->size(); i++)
                {
                    const Value &element = (*array)[i];
                    // Only arrays and objects can hold the target further down; a scalar element
                    // was already covered by the address test above.
                    bool is_container = std::holds_alternative<Array>(element.variant) || std::holds_alternative<Object>(element.variant);
                    if (is_container && descend(element, [&] {step_to_element(i);}))
                        return true;
                }
            }
            else if (const Object *object = std::get_if<Object>(&node.variant))
            {
                // Object members sit inside key-value pairs rather than one Value array, so each
                // is compared by address in `descend`, in the object's key order.
                for (const auto &[key, member] : *object)
                {
                    auto step_to_member = [&]
                    {
                        // No dot goes before the first key or after an index, so a root object
                        // gives "layers[1].objects[0].point" and a root array "[0].name".
                        if (!path.empty())
                            path.append(1, '.');
                        path.append(key);
                    };
                    if (descend(member, step_to_member))
                        return true;
                }
            }
            return false;
        }
    }

    std::string View::Path() const
    {
        std::string ret;
        // A view of the root, a null view and a value not found under the root all leave the path
        // empty.
        if (value && value != root)
            AppendPathBelow(*root, value, ret);
        return ret;
    }

    void View::ExpectedKind(const char *kind) const
    {
        Error("Expected JSON element `", Path(), "` to be ", kind, ".");
    }

    template <typename T>
    const T &View::Get(const char *kind) const
    {
        // A null view fails the same way as a wrong kind, with an empty path in the message.
        const T *ret = value ? std::get_if<T>(&value->variant) : nullptr;
        if (!ret)
            ExpectedKind(kind);
        // ExpectedKind is declared never to return, so a null `ret` is never dereferenced here.
        return *ret;
    }

    View View::Member(std::string_view key) const
    {
        // Checks for an object first, so a call on any other kind reports the kind mismatch rather
        // than a missing key.
        const Object &object = GetObject();
        auto it = object.find(key);
        if (it == object.end())
            Error("Attempt to access nonexistent element `", key, "` of JSON object `", Path(), "`.");
        // The child keeps the parent's root, so its path is still counted from the top of the
        // document.
        return View(&it->second, root);
    }

    View View::FindMember(std::string_view key) const
    {
        const Object &object = GetObject();
        auto it = object.find(key);
        // Only a missing key gives a null view; a value that is not an object still raises an
        // error through GetObject.
        return it == object.end() ? View() : View(&it->second, root);
    }

    View View::Element(std::int32_t index) const
    {
        const Array &array = GetArray();
        // The negative test comes first so the cast to size_t only ever sees non-negative indices.
        if (index < 0 || std::size_t(index) >= array.size())
        {
            Error("Attempt to access element #", index, " of JSON object `", Path(), "`, but it only contains ",
                array.size(), " elements.");
        }
        return View(&array[std::size_t(index)], root);
    }

    std::int32_t View::GetInteger() const
    {
        return Get<std::int32_t>("an integer");
    }

    double View::GetReal() const
    {
        if (value)
        {
            // Every int32_t converts to double exactly, so an integer 3 reads back as 3.0.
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
        // Writes compact JSON into a block that goes to the stream whenever it fills: the standard streams are slow
        // one character at a time.
        class Writer
        {
            // 64 KiB; Room relies on every single request being no larger than this.
            static constexpr std::size_t block_size = 1 << 16;
            // The longest scalar: a double's shortest form with its ".0" (25 bytes) and room to spare.
            static constexpr std::size_t scalar_room = 32;

            std::ostream &stream;
            std::unique_ptr<char[]> block = std::make_unique<char[]>(block_size);
            std::size_t used = 0;

            // Where `count` bytes can be written, at most `block_size`.
            char *Room(std::size_t count)
            {
                // A flush empties the block, so after it any `count` up to block_size fits.
                if (block_size - used < count)
                    Flush();
                return block.get() + used;
            }

            void Put(char ch)
            {
                *Room(1) = ch;
                used++;
            }

            void Put(std::string_view text)
            {
                while (!text.empty())
                {
                    std::size_t count = std::min(text.size(), block_size - used);
                    std::memcpy(block.get() + used, text.data(), count);
                    used += count;
                    text.remove_prefix(count);
                    // Flushes only while text remains, so a block filled exactly stays full until
                    // the next write asks for room.
                    if (!text.empty())
                        Flush();
                }
            }

            // Escaped are the double quote, the backslash and the bytes below 0x20.
            [[nodiscard]] static bool NeedsEscape(char ch)
            {
                // Bytes from 0x80 up pass through unchanged, so UTF-8 sequences are copied as they
                // are.
                return ch == '"' || ch == '\\' || (unsigned char)ch < 0x20;
            }

            void String(const std::string &string)
            {
                Put('"');
                const char *ptr = string.data();
                const char *end = ptr + string.size();
                while (ptr < end)
                {
                    const char *run = ptr;
                    // Each run of plain bytes is copied with a single Put rather than byte by
                    // byte.
                    while (ptr < end && !NeedsEscape(*ptr))
                        ptr++;
                    Put(std::string_view(run, std::size_t(ptr - run)));
                    if (ptr == end)
                        break;
                    switch (char ch = *ptr++)
                    {
                      case '"': Put("\\\""); break;
                      case '\\': Put("\\\\"); break;
                      case '\b': Put("\\b"); break;
                      case '\f': Put("\\f"); break;
                      case '\n': Put("\\n"); break;
                      case '\r': Put("\\r"); break;
                      case '\t': Put("\\t"); break;
                      default:
                        {
                            char *out = Room(scalar_room);
                            used += std::size_t(fmt::format_to(out, "\\u{:04x}", (unsigned char)ch) - out);
                        }
                        break;
                    }
                }
                Put('"');
            }

            void Real(double real)
            {
                if (!std::isfinite(real))
                    Error("Unable to write the non-finite number ", real, " as JSON.");
                // The shortest text that reads back to the same double; ".0" keeps an integral one a real.
                char *out = Room(scalar_room);
                char *end = fmt::format_to(out, "{}", real);
                // For example 3.0 formats as "3" and becomes "3.0", 0.5 stays "0.5", and a form
                // with an exponent is left as it is.
                if (std::find_if(out, end, [](char ch) {return ch == '.' || ch == 'e';}) == end)
                    end = std::copy_n(".0", 2, end);
                used += std::size_t(end - out);
            }

            void Integer(std::int32_t integer)
            {
                char *out = Room(scalar_room);
                // An int32_t needs at most 11 characters, as in "-2147483648", so the reserved
                // room always suffices.
                used += std::size_t(std::to_chars(out, out + scalar_room, integer).ptr - out);
            }

          public:
            explicit Writer(std::ostream &stream) : stream(stream) {}

            void Flush()
            {
                stream.write(block.get(), std::streamsize(used));
                used = 0;
            }

            void Value(const Json::Value &value)
            {
                // Chooses the branch at compile time; arrays and objects recurse, so the call
                // depth follows the nesting of the tree.
                std::visit([&]<typename T>(const T &alternative)
                {
                    if constexpr (std::is_same_v<T, std::monostate>)
                    {
                        Put("null");
                    }
                    else if constexpr (std::is_same_v<T, bool>)
                    {
                        Put(alternative ? "true" : "false");
                    }
                    else if constexpr (std::is_same_v<T, std::int32_t>)
                    {
                        Integer(alternative);
                    }
                    else if constexpr (std::is_same_v<T, double>)
                    {
                        Real(alternative);
                    }
                    else if constexpr (std::is_same_v<T, std::string>)
                    {
                        String(alternative);
                    }
                    else if constexpr (std::is_same_v<T, Array>)
                    {
                        Put('[');
                        for (std::size_t i = 0; i < alternative.size(); i++)
                        {
                            if (i > 0)
                                Put(',');
                            Value(alternative[i]);
                        }
                        Put(']');
                    }
                    else
                    {
                        Put('{');
                        bool first = true;
                        // Members come out in the object's stored order, sorted by key.
                        for (const auto &[key, member] : alternative)
                        {
                            if (!first)
                                Put(',');
                            first = false;
                            String(key);
                            Put(':');
                            Value(member);
                        }
                        Put('}');
                    }
                }, value.variant);
            }
        };
    }

    void Write(const View &view, std::ostream &stream)
    {
        Writer writer(stream);
        // A null view is written through a default-constructed Value, which is JSON null.
        if (view.value)
            writer.Value(*view.value);
        else
            writer.Value(Value());
        // Writer has no destructor that flushes, so the last partial block reaches the stream only
        // here; if writing fails midway, blocks already flushed stay in the stream.
        writer.Flush();
    }
}
