// Helpers of the reflection tests: reading with messages free of addresses, and binary forms as hex text.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "foundation/reflection.h"
#include "tests/support/error_message.h"

namespace ReflTest
{
    // A stream over a copy of `text` whose error prefix shows the location only ("At 1:5:\n").
    inline Stream::Input LocatedStream(const std::string &text)
    {
        Stream::Input ret("text", text.size(), [text](Stream::Input &, std::uint64_t offset, std::uint64_t count, std::uint8_t *dest)
        {
            std::copy_n(text.data() + offset, count, dest);
        }, Stream::capacity_t(16));
        ret.SetPrefixFlags(Stream::PrefixFlags::location);
        return ret;
    }

    template <typename T>
    T Read(const std::string &text, const Refl::FromStringOptions &options = {})
    {
        Stream::Input input = LocatedStream(text);
        return Refl::FromText<T>(input, options);
    }

    // The message of reading `text` as a T, or "(no error)".
    template <typename T>
    std::string ReadError(const std::string &text, const Refl::FromStringOptions &options = {})
    {
        return TestSupport::ErrorMessageOf([&]{(void)Read<T>(text, options);});
    }

    // An output named `out`, so that its messages hold no address.
    inline Stream::Output NamedOutput(std::string &target)
    {
        return Stream::Output("out", [&target](Stream::Output &, const std::uint8_t *bytes, std::uint64_t count)
        {
            target.append(reinterpret_cast<const char *>(bytes), count);
        }, Stream::capacity_t(64));
    }

    template <typename T>
    std::string WriteError(const T &value, const Refl::ToStringOptions &options = {})
    {
        std::string text;
        Stream::Output output = NamedOutput(text);
        return TestSupport::ErrorMessageOf([&]{Refl::Interface<T>().ToString(value, output, options, {});});
    }

    // The binary form as upper-case hex bytes separated by blanks, "03 00 00 00".
    template <typename T>
    std::string ToHex(const T &value)
    {
        std::string bytes;
        {
            Stream::Output output = NamedOutput(bytes);
            Refl::Interface<T>().ToBinary(value, output, {}, {});
        }
        std::string ret;
        for (unsigned char byte : bytes)
            ret += fmt::format("{}{:02X}", ret.empty() ? "" : " ", byte);
        return ret;
    }

    inline std::string FromHex(const std::string &hex)
    {
        std::string ret;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
            ret += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        return ret;
    }

    // Reads the binary form given as hex; the whole input must be used.
    template <typename T>
    T FromBinary(const std::string &hex, T value = {}, const Refl::FromBinaryOptions &options = {})
    {
        Stream::Input input = LocatedStream(FromHex(hex));
        input.SetLocationStyle(Stream::LocationStyle::offset);
        Refl::Interface<T>().FromBinary(value, input, options, {});
        input.ExpectEnd();
        return value;
    }

    template <typename T>
    std::string FromBinaryError(const std::string &hex, const Refl::FromBinaryOptions &options = {})
    {
        return TestSupport::ErrorMessageOf([&]{(void)FromBinary<T>(hex, {}, options);});
    }

    template <typename T>
    struct ReadCase
    {
        std::string text;
        std::optional<T> value; // Empty when reading fails with `error`.
        std::string error = "";
        Refl::FromStringOptions options = {};
    };

    // Reads every case's text as a T and compares the value or the message.
    template <typename T>
    void CheckReads(const std::vector<ReadCase<T>> &cases)
    {
        for (const ReadCase<T> &c : cases)
        {
            SCOPED_TRACE(c.text);
            if (c.value)
                EXPECT_EQ(Read<T>(c.text, c.options), *c.value);
            else
                EXPECT_EQ(ReadError<T>(c.text, c.options), c.error);
        }
    }
}
