// Stream::InputRef: lets a function take either the caller's input stream or a text to read.
#pragma once

#include <string>
#include <string_view>

#include "foundation/input_stream.h"

namespace Stream
{
    class InputRef
    {
        Input storage;
        bool owned = false;
        Input *input = nullptr;

      public:
        // Reads the text in place, without copying it: the text must outlive this reference.
        InputRef(std::string_view text)
            : storage(ReadOnlyData::MemReference(text.data(), text.data() + text.size())), owned(true), input(&storage)
        {}
        InputRef(const char *text) : InputRef(std::string_view(text)) {}
        InputRef(const std::string &text) : InputRef(std::string_view(text)) {}
        InputRef(Input &input) : input(&input) {}

        // Points into itself, so it stays where it was made.
        InputRef(const InputRef &) = delete;
        InputRef &operator=(const InputRef &) = delete;

        [[nodiscard]] bool IsOwned() const {return owned;}
        [[nodiscard]] Input &operator*() const {return *input;}
        [[nodiscard]] Input *operator->() const {return input;}
    };
}
