// Fuzzes the JSON parser and the views over what it parsed. Bad text must raise the parser's error; views of a parsed
// value must answer with its own parts or raise the view's error, and the value must read back unchanged from what
// `Json::Write` makes of it.

#include <cstdint>
#include <sstream>
#include <string>
#include <variant>

#include "foundation/json.h"
#include "foundation/json_view.h"
#include "fuzz/harness.h"

namespace
{
    // Whether the getter's answer is the value's own part; the part is looked up only once the getter has answered.
    template <typename A, typename F>
    bool Same(const A &answer, F &&own_part)
    {
        return answer == own_part();
    }

    // Asks the getter that reads the alternative of `Json::Value::Variant` at `kind` (null has none), and checks
    // that it answers with the value's own part.
    bool Answers(std::size_t kind, const Json::View &view, const Json::Value &value)
    {
        const Json::Value::Variant &v = value.variant;
        switch (kind)
        {
            case 1: return Same(view.GetBool(), [&] {return std::get<bool>(v);});
            case 2: return Same(view.GetInteger(), [&] {return std::get<std::int32_t>(v);});
            case 3: return Same(view.GetReal(), [&] {return v.index() == 2 ? std::get<std::int32_t>(v) : std::get<double>(v);});
            case 4: return Same(view.GetString(), [&] {return std::get<std::string>(v);});
            case 5: return Same(&view.GetArray(), [&] {return &std::get<Json::Array>(v);});
            default: return Same(&view.GetObject(), [&] {return &std::get<Json::Object>(v);});
        }
    }

    // Walks the view and the value it was made from together. At each element the getter of the value's own kind
    // must answer with the value itself, and one other getter, taken in turn so that every getter's refusal is
    // reached, must raise the view's error (unless it is the real getter asked of an integer, which answers).
    // Asking every getter everywhere would throw so often that the sanitizers' cost of each throw dominated.
    void Walk(const Json::View &view, const Json::Value &value, std::size_t &turn)
    {
        constexpr std::size_t getter_count = 6;
        std::size_t kind = value.variant.index();
        if (kind != 0 && !Answers(kind, view, value))
            Fuzz::Fail("A JSON view answers with another value than its own: " + view.Path());
        std::size_t other = 1 + turn++ % getter_count;
        bool answers = other == kind || (other == 3 && kind == 2);
        if (Fuzz::Succeeds([&] {(void)Answers(other, view, value);}) != answers)
            Fuzz::Fail("A JSON view answers a getter of another kind, or refuses its own: " + view.Path());

        if (auto array = std::get_if<Json::Array>(&value.variant))
        {
            for (std::size_t i = 0; i < array->size(); i++)
                Walk(view.Element(std::int32_t(i)), (*array)[i], turn);
        }
        else if (auto object = std::get_if<Json::Object>(&value.variant))
        {
            for (const auto &[key, member] : *object)
                Walk(view.Member(key), member, turn);
        }
    }

    // Members and elements that are not there must raise the view's error.
    void AskForMissing(const Json::View &view, const Json::Value &value)
    {
        auto missing = [&](auto &&ask) {return !Fuzz::Succeeds([&] {(void)ask();});};
        bool refused = missing([&] {return view.Element(-1);});
        if (auto array = std::get_if<Json::Array>(&value.variant))
            refused = refused && missing([&] {return view.Element(std::int32_t(array->size()));});
        if (auto object = std::get_if<Json::Object>(&value.variant); object && !object->contains("\xFF"))
            refused = refused && missing([&] {return view.Member("\xFF");});
        if (!refused)
            Fuzz::Fail("A JSON view answers for a member or element that is not there.");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Json::Value value;
    if (!Fuzz::Succeeds([&] {value = Json::Parse(Fuzz::TerminatedText(data, size).get(), Fuzz::json_nesting_limit);}))
        return 0;
    std::size_t turn = 0;
    Walk(Json::View(value), value, turn);
    AskForMissing(Json::View(value), value);

    // Only a real number too large for a double is refused.
    std::ostringstream written;
    if (!Fuzz::Succeeds([&] {Json::Write(Json::View(value), written);}))
        return 0;
    Json::Value reread;
    if (!Fuzz::Succeeds([&] {reread = Json::Parse(written.str().c_str(), Fuzz::json_nesting_limit);}) || !(reread == value))
        Fuzz::Fail("The JSON written from a parsed value does not read back as that value: " + written.str());
    return 0;
}
