// JSON parse and write of the three documents, against nlohmann/json and RapidJSON doing the same.
#include <memory>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "benchmarks/comparison.h"
#include "benchmarks/documents.h"
#include "foundation/json.h"
#include "foundation/json_view.h"

namespace
{
    // RapidJSON converts numbers exactly, as this project's parser and nlohmann/json do.
    constexpr unsigned rapidjson_flags = rapidjson::kParseFullPrecisionFlag;

    // Runs the timed work on the document, counting the document's bytes, so that rates compare like times.
    // `prepare` gets the text outside the timing and returns the work.
    template <typename F>
    void Measure(benchmark::State &state, const Bench::Document &document, F &&prepare)
    {
        // The text is fetched before any timing, so a first-use generation or file read is never
        // measured.
        std::string missing;
        const std::string &text = document.text(missing);
        if (text.empty())
        {
            // An unavailable document turns into a reported error, which Reporter keeps and prints
            // as "not measured".
            state.SkipWithError(missing.c_str());
            return;
        }
        // `prepare` runs once outside the timing, so whatever it does beforehand, such as parsing
        // for the write benchmarks, is never measured.
        Bench::TimeSteadyState(state, prepare(text));
        // Bytes per iteration times the iteration count yields Google Benchmark's bytes_per_second
        // counter, which the table shows in MB/s. For a 9 MB document over 100 iterations this is
        // 900 MB in total.
        state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    }

    Json::Value ParsedByDelvinger(const std::string &text)
    {
        // The limit of 1000 is well above the 201 levels of the nested document.
        return Json::Parse(text.c_str(), Bench::document_nesting_limit);
    }

    rapidjson::Document ParsedByRapidJson(const std::string &text)
    {
        rapidjson::Document ret;
        // Parse reads up to the terminating null, which c_str provides.
        ret.Parse<rapidjson_flags>(text.c_str());
        // Without this check, a refused document would be timed as if it had parsed.
        if (ret.HasParseError())
            throw std::runtime_error("RapidJSON refused the document.");
        return ret;
    }

    void ParseDelvinger(benchmark::State &state, const Bench::Document &document)
    {
        Measure(state, document, [](const std::string &text)
        {
            // The work holds the text by reference. This is sound because the text lives in a
            // function-local static for the rest of the program.
            return [&text] {return ParsedByDelvinger(text);};
        });
    }

    void ParseNlohmann(benchmark::State &state, const Bench::Document &document)
    {
        Measure(state, document, [](const std::string &text)
        {
            return [&text] {return nlohmann::json::parse(text);};
        });
    }

    void ParseRapidJson(benchmark::State &state, const Bench::Document &document)
    {
        Measure(state, document, [](const std::string &text)
        {
            return [&text] {return ParsedByRapidJson(text);};
        });
    }

    void WriteDelvinger(benchmark::State &state, const Bench::Document &document)
    {
        Measure(state, document, [](const std::string &text)
        {
            // The document is parsed once when the closure is built. Each iteration writes that
            // same value into a fresh stream.
            return [value = ParsedByDelvinger(text)]
            {
                std::ostringstream out;
                Json::Write(value, out);
                benchmark::DoNotOptimize(out);
            };
        });
    }

    void WriteNlohmann(benchmark::State &state, const Bench::Document &document)
    {
        Measure(state, document, [](const std::string &text)
        {
            // dump returns a string, so TimeSteadyState passes it to DoNotOptimize.
            return [value = nlohmann::json::parse(text)] {return value.dump();};
        });
    }

    void WriteRapidJson(benchmark::State &state, const Bench::Document &document)
    {
        Measure(state, document, [](const std::string &text)
        {
            // Shared, since a RapidJSON document cannot be copied into the work.
            return [value = std::make_shared<rapidjson::Document>(ParsedByRapidJson(text))]
            {
                rapidjson::StringBuffer out;
                rapidjson::Writer<rapidjson::StringBuffer> writer(out);
                value->Accept(writer);
                benchmark::DoNotOptimize(out);
            };
        });
    }

    using BenchmarkFunction = void (*)(benchmark::State &, const Bench::Document &);

    // Registers one operation on every document for the three libraries, and its comparisons.
    void RegisterOperation(const char *key, const char *title, double target,
        BenchmarkFunction delvinger, BenchmarkFunction nlohmann, BenchmarkFunction rapidjson)
    {
        for (const Bench::Document &document : Bench::Documents())
        {
            // Names such as "json_parse/tile_map/delvinger" take no benchmark arguments, so
            // Reporter records them exactly as written here and the comparison lookups match.
            auto name = [&](const char *library) {return fmt::format("json_{}/{}/{}", key, document.key, library);};
            // Unit sets only the console's time unit; the recorded figures stay in seconds.
            benchmark::RegisterBenchmark(name("delvinger").c_str(), delvinger, document)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(name("nlohmann").c_str(), nlohmann, document)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(name("rapidjson").c_str(), rapidjson, document)->Unit(benchmark::kMillisecond);
            Bench::Compare({
                .title = fmt::format("JSON {}, {}", title, document.title),
                .subject = name("delvinger"),
                .references = {{"nlohmann/json", name("nlohmann")}, {"RapidJSON", name("rapidjson")}},
                .target = target,
            });
        }
    }

    // Runs during static initialisation, before main hands the arguments to Google Benchmark, so
    // the benchmarks already exist when filters are applied.
    [[maybe_unused]] const bool registered = []
    {
        // Parsing must be at least twice as fast as nlohmann/json, and writing at least as fast.
        RegisterOperation("parse", "parse", 2, ParseDelvinger, ParseNlohmann, ParseRapidJson);
        RegisterOperation("write", "write", 1, WriteDelvinger, WriteNlohmann, WriteRapidJson);
        return true;
    }();
}
