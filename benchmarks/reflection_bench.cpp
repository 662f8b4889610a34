// The reflection text and binary forms of 100,000 small structs, against nlohmann/json converting the same structs
// to and from JSON text and CBOR.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "benchmarks/comparison.h"
#include "foundation/reflection.h"

namespace
{
    struct Record
    {
        REFL_STRUCT(Record)
        REFL_FIELD(int, id) = 0;
        REFL_FIELD(std::string, name);
        REFL_FIELD(bool, active) = false;
        REFL_FIELD(unsigned int, flags) = 0;
        REFL_FIELD(std::vector<int>, values);
    };

    // This nlohmann/json macro generates to_json and from_json for Record and uses each member's
    // name as its JSON key, so the peer needs no hand-written conversion code.
    NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, id, name, active, flags, values)

    using Records = std::vector<Record>;
    constexpr int record_count = 100'000;

    // The records are built once, on the first call, through a function-local static, and every
    // benchmark shares them; calls after the first only return the reference.
    const Records &SampleRecords()
    {
        static const Records ret = []
        {
            Records records;
            for (int i = 0; i < record_count; i++)
            {
                // For example, i = 0 gives id -50000, the name `record "0"`, active true, flags 0
                // and values {0, 0, 0}. For i = 1, the unsigned product 2654435761 % 1000 gives
                // flags 761. The quotes in every name make both text writers escape characters.
                records.push_back({.id = i - record_count / 2, .name = "record \"" + std::to_string(i) + "\"",
                    .active = i % 3 == 0, .flags = unsigned(i) * 2654435761u % 1000, .values = {i % 10, -i, i * 7}});
            }
            return records;
        }();
        return ret;
    }

    // Encodes the records in the reflection binary form and returns the bytes in a string; both
    // the binary-read setup and the binary-write benchmark use it.
    std::string ReflectionBinary(const Records &records)
    {
        std::string ret;
        Stream::Output output = Stream::Output::Container(ret, Stream::capacity_t(1 << 16));
        Refl::Interface<Records>().ToBinary(records, output, {}, {});
        // Called before `ret` is returned, so the output has finished writing into it.
        output.Flush();
        return ret;
    }

    // Runs `work` in the benchmark loop, counting records.
    template <typename F>
    void Measure(benchmark::State &state, F &&work)
    {
        Bench::TimeSteadyState(state, work);
        // Throughput is reported per record: for example, 12 iterations count as 1,200,000 items.
        state.SetItemsProcessed(std::int64_t(state.iterations()) * record_count);
    }

    void TextParseDelvinger(benchmark::State &state)
    {
        // The text is produced once, outside the timed work, so only parsing and building the
        // structs is measured.
        std::string text = Refl::ToText(SampleRecords());
        Measure(state, [&] {return Refl::FromText<Records>(text);});
    }

    void TextParseNlohmann(benchmark::State &state)
    {
        // The DOM is built from the structs through the generated to_json; dump() with no indent
        // argument gives compact text.
        std::string text = nlohmann::json(SampleRecords()).dump();
        // Each timed run both parses into a DOM and converts that DOM to structs, as the
        // reflection side does in one pass.
        Measure(state, [&] {return nlohmann::json::parse(text).get<Records>();});
    }

    void TextPrintDelvinger(benchmark::State &state)
    {
        Measure(state, [] {return Refl::ToText(SampleRecords());});
    }

    void TextPrintNlohmann(benchmark::State &state)
    {
        // The timing includes building the DOM from the structs as well as writing the text.
        Measure(state, [] {return nlohmann::json(SampleRecords()).dump();});
    }

    void BinaryReadDelvinger(benchmark::State &state)
    {
        std::string bytes = ReflectionBinary(SampleRecords());
        Measure(state, [&]
        {
            // The input is made anew in each run over the unchanged bytes, so every read starts at
            // the first byte without copying the data.
            Stream::Input input(Stream::ReadOnlyData::MemReference(bytes.data(), bytes.data() + bytes.size()));
            Records ret;
            Refl::Interface<Records>().FromBinary(ret, input, {}, {});
            return ret;
        });
    }

    void BinaryReadNlohmann(benchmark::State &state)
    {
        // The CBOR bytes come from the same DOM conversion that the write benchmark times, and
        // they are made once here.
        std::vector<std::uint8_t> bytes = nlohmann::json::to_cbor(nlohmann::json(SampleRecords()));
        Measure(state, [&] {return nlohmann::json::from_cbor(bytes).get<Records>();});
    }

    void BinaryWriteDelvinger(benchmark::State &state)
    {
        Measure(state, [] {return ReflectionBinary(SampleRecords());});
    }

    void BinaryWriteNlohmann(benchmark::State &state)
    {
        Measure(state, [] {return nlohmann::json::to_cbor(nlohmann::json(SampleRecords()));});
    }

    // These names are the ones the Compare calls below refer to; if a name changes, the matching
    // subject or reference must change with it.
    BENCHMARK(TextParseDelvinger)->Name("refl_text_parse/delvinger")->Unit(benchmark::kMillisecond);
    BENCHMARK(TextParseNlohmann)->Name("refl_text_parse/nlohmann")->Unit(benchmark::kMillisecond);
    BENCHMARK(TextPrintDelvinger)->Name("refl_text_print/delvinger")->Unit(benchmark::kMillisecond);
    BENCHMARK(TextPrintNlohmann)->Name("refl_text_print/nlohmann")->Unit(benchmark::kMillisecond);
    BENCHMARK(BinaryReadDelvinger)->Name("refl_binary_read/delvinger")->Unit(benchmark::kMillisecond);
    BENCHMARK(BinaryReadNlohmann)->Name("refl_binary_read/nlohmann")->Unit(benchmark::kMillisecond);
    BENCHMARK(BinaryWriteDelvinger)->Name("refl_binary_write/delvinger")->Unit(benchmark::kMillisecond);
    BENCHMARK(BinaryWriteNlohmann)->Name("refl_binary_write/nlohmann")->Unit(benchmark::kMillisecond);

    // The lambda runs during static initialisation and registers the four comparisons. The bool
    // only gives it something to initialise.
    [[maybe_unused]] const bool compared = []
    {
        Bench::Compare({
            .title = "Reflection text parse, 100k small structs (structs)",
            .subject = "refl_text_parse/delvinger",
            .references = {{"nlohmann/json: JSON text parsed and converted", "refl_text_parse/nlohmann"}},
            .target = 1.5,
        });
        Bench::Compare({
            .title = "Reflection text print, 100k small structs (structs)",
            .subject = "refl_text_print/delvinger",
            .references = {{"nlohmann/json: converted and written as JSON", "refl_text_print/nlohmann"}},
        });
        Bench::Compare({
            .title = "Reflection binary read, 100k small structs (structs)",
            .subject = "refl_binary_read/delvinger",
            .references = {{"nlohmann/json: CBOR read and converted", "refl_binary_read/nlohmann"}},
        });
        Bench::Compare({
            .title = "Reflection binary write, 100k small structs (structs)",
            .subject = "refl_binary_write/delvinger",
            .references = {{"nlohmann/json: converted and written as CBOR", "refl_binary_write/nlohmann"}},
        });
        return true;
    }();
}
