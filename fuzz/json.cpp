// Fuzzes the JSON parser and the views over what it parsed. Bad text must raise the parser's error; a parsed value
// must answer every question of a view with a value or the view's error, and must read back unchanged from what
// `Json::Write` makes of it.

#include <cstdint>
#include <sstream>

#include "foundation/json.h"
#include "foundation/json_view.h"
#include "fuzz/harness.h"

namespace
{
    // Asks every getter of the view, and for members and elements that exist and that do not.
    void Walk(const Json::View &view)
    {
        Fuzz::Succeeds([&] {(void)view.GetInteger();});
        Fuzz::Succeeds([&] {(void)view.GetReal();});
        Fuzz::Succeeds([&] {(void)view.GetBool();});
        Fuzz::Succeeds([&] {(void)view.GetString();});
        Fuzz::Succeeds([&] {(void)view.Member("");});
        Fuzz::Succeeds([&] {(void)view.Element(-1);});
        if (Fuzz::Succeeds([&] {(void)view.GetArray();}))
        {
            auto count = std::int32_t(view.GetArray().size());
            Fuzz::Succeeds([&] {(void)view.Element(count);});
            for (std::int32_t i = 0; i < count; i++)
                Walk(view.Element(i));
        }
        if (Fuzz::Succeeds([&] {(void)view.GetObject();}))
        {
            for (const auto &member : view.GetObject())
                Walk(view.Member(member.first));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Json::Value value;
    if (!Fuzz::Succeeds([&] {value = Json::Parse(Fuzz::TerminatedText(data, size).get(), Fuzz::json_nesting_limit);}))
        return 0;
    Walk(Json::View(value));

    // Only a real number too large for a double is refused.
    std::ostringstream written;
    if (!Fuzz::Succeeds([&] {Json::Write(Json::View(value), written);}))
        return 0;
    Json::Value reread;
    if (!Fuzz::Succeeds([&] {reread = Json::Parse(written.str().c_str(), Fuzz::json_nesting_limit);}) || !(reread == value))
        Fuzz::Fail("The JSON written from a parsed value does not read back as that value: " + written.str());
    return 0;
}
