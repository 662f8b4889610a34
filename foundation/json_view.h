// Json::View: read-only access to a parsed JSON value that names the element's path in every error.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "foundation/json.h"

namespace Json
{
    // Does not own its value: the document must outlive every view of it.
    class View
    {
        const Value *value = nullptr;
        // The value that paths are counted from: the one the first view was made of. A view's path is wanted only
        // in an error message, so it is found then, by looking for the value's place under the root, and never
        // built on the way down.
        const Value *root = nullptr;

        View(const Value *value, const Value *root) : value(value), root(root) {}

        [[noreturn]] void ExpectedKind(const char *kind) const;
        template <typename T> [[nodiscard]] const T &Get(const char *kind) const;

        friend void Write(const View &view, std::ostream &stream);

      public:
        // A null view: a view of nothing.
        View() = default;
        // A view of a document's root.
        View(const Value &value) : value(&value), root(&value) {}

        // True for a null view only; a view of a JSON null is not a null view.
        [[nodiscard]] bool IsNull() const {return value == nullptr;}
        // From the root, such as "layers[1].objects[0].point"; empty for the root and for a null view.
        [[nodiscard]] std::string Path() const;

        [[nodiscard]] View Member(std::string_view key) const;
        // As `Member`, but a missing member gives a null view.
        [[nodiscard]] View FindMember(std::string_view key) const;
        [[nodiscard]] View Element(std::int32_t index) const;

        [[nodiscard]] std::int32_t GetInteger() const;
        // Accepts integers too.
        [[nodiscard]] double GetReal() const;
        [[nodiscard]] bool GetBool() const;
        [[nodiscard]] std::string GetString() const;
        // Views of the elements come from `Element`.
        [[nodiscard]] const Array &GetArray() const;
        [[nodiscard]] const Object &GetObject() const;
    };

    // Writes compact JSON. Reals are written so that they read back exactly and as reals; non-finite ones are refused.
    // A null view is written as null.
    void Write(const View &view, std::ostream &stream);
}
