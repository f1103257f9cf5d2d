/*
 * Writes and reads the JSON record of a corpus run. run_settings renders each setting as JSON
 * text, and run_record_text parses those texts into one document. read_run_record dumps each
 * setting to text again, so a RunRecord holds the same form in both directions. The writer and the
 * reader spell out the member names separately, so a name must be changed in both.
 */
#include "corpus/internal/run_record.hpp"

#include "analysis/analysis_option_texts.hpp"
#include "base/error.hpp"
#include "base/input_limits.hpp"
#include "base/utf8.hpp"
#include "harmony/strength_map.hpp"
#include "scoring/rule_parameters.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <variant>

namespace tonvale {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// dump throws on a string that is not valid UTF-8, which is why run_settings passes map keys and
// text values through with_replacement_characters first.
std::string json_text(const Json& value) {
    return value.dump();
}

Json counts_json(const RunCounts& counts) {
    return {{"scores", counts.scores},
            {"analysed", counts.analysed},
            {"failed", counts.failed},
            {"with_analysis", counts.with_analysis},
            {"analysis_failures", counts.analysis_failures}};
}

// As this never returns, callers can use an iterator right after the check that would have
// rejected it.
[[noreturn]] void not_a_record(const fs::path& path, const std::string& why) {
    throw Error("not the run.json of a corpus run (" + why + ")", {.file = path.string()});
}

std::size_t count_of(const Json& counts, const char* name, const fs::path& path) {
    const auto it = counts.find(name);
    if (it == counts.end() || !it->is_number_unsigned()) {
        not_a_record(path, std::string("no count \"") + name + "\"");
    }
    return it->get<std::size_t>();
}

std::string text_of(const Json& document, const char* name, const fs::path& path) {
    const auto it = document.find(name);
    if (it == document.end() || !it->is_string()) {
        not_a_record(path, std::string("no \"") + name + "\"");
    }
    return it->get<std::string>();
}

} // namespace

std::vector<std::pair<std::string, std::string>>
run_settings(const CorpusAnalysisSettings& settings) {
    const AnalysisOptions& o = settings.options;
    std::vector<std::pair<std::string, std::string>> entries = {
        {"mode", json_text(std::string(option_text(o.analysis_mode)))},
        {"segment_size", json_text(std::string(option_text(o.segment_size)))},
        {"include_triads", json_text(o.include_triads)},
        {"include_anacrusis", json_text(o.include_anacrusis)},
        {"arpeggio_searching", json_text(o.arpeggio_searching)},
        {"neighbour_notes_searching", json_text(o.neighbour_notes_searching)},
        {"arpeggio_block_similarity_threshold", json_text(o.arpeggio_block_similarity_threshold)},
        {"remove_repeats", json_text(o.remove_repeats)},
        {"include_non_drive_events", json_text(o.include_non_drive_events)},
        {"min_duration", json_text(o.min_duration)},
        {"pedal", json_text(std::string(option_text(o.pedal_mode)))},
        {"collapse_similar_events", json_text(o.collapse_similar_events)},
        {"sensitivity", json_text(o.collapse_sensitivity_pos)},
        {"merge_jaccard_threshold", json_text(o.merge_jaccard_threshold)},
        {"merge_bass_overlap", json_text(o.merge_bass_overlap)},
        {"merge_bar_distance", json_text(o.merge_bar_distance)},
        {"merge_diff_max", json_text(o.merge_diff_max)},
        {"functions", json_text(o.functions)},
    };
    // The strengths a scorer uses: the custom map unless it is absent or empty.
    const StrengthMap& strengths = o.custom_strength_map && !o.custom_strength_map->empty()
                                       ? *o.custom_strength_map
                                       : DEFAULT_STRENGTH_MAP();
    // Starting from object() makes an empty map come out as {}; a default Json would be null.
    Json strength_map = Json::object();
    for (const auto& [quality, strength] : strengths) {
        // Names that differ only in invalid bytes can become equal here, and the last one then
        // wins.
        strength_map[with_replacement_characters(quality)] = strength;
    }
    entries.emplace_back("strength_map", json_text(strength_map));
    Json rule_params = Json::object();
    for (const auto& [key, value] : settings.rule_params.value_or(SCORING_DEFAULT_RULE_PARAMS())) {
        Json& entry = rule_params[with_replacement_characters(key)];
        // Only text needs its bytes replaced; other alternatives are assigned as they are, so that
        // a number is not written as a string.
        std::visit(
            [&entry](const auto& v) {
                using Value = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    entry = with_replacement_characters(v);
                } else {
                    entry = v;
                }
            },
            value);
    }
    entries.emplace_back("rule_params", json_text(rule_params));
    return entries;
}

std::string utc_timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // gmtime_r fills the local utc instead of a buffer shared between threads.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string run_record_text(const RunRecord& record) {
    Json document;
    document["version"] = record.version;
    Json settings = Json::object();
    for (const auto& [name, value] : record.settings) {
        // Parsing keeps the value's type: the text true becomes a boolean, not the string "true".
        // A text that is not JSON throws the library's own parse error, not Error.
        settings[name] = Json::parse(value);
    }
    document["settings"] = std::move(settings);
    Json paths = Json::array();
    for (const std::string& path : record.paths) {
        paths.push_back(with_replacement_characters(path));
    }
    document["paths"] = std::move(paths);
    // An unsharded run writes null instead of leaving the member out, because read_run_record
    // refuses a record without "shard".
    document["shard"] = record.shard
                            ? Json{{"index", record.shard->index}, {"count", record.shard->count}}
                            : Json();
    document["counts"] = counts_json(record.counts);
    document["started"] = record.started;
    document["ended"] = record.ended;
    return document.dump(2) + "\n";
}

RunRecord read_run_record(const fs::path& folder) {
    const fs::path path = folder / RUN_RECORD;
    std::error_code error;
    // Checked first, so that a mistyped folder is not reported as an unfinished run. The
    // error_code overload reports failure without throwing.
    if (!fs::is_directory(folder, error)) {
        throw Error("cannot be read: no such folder", {.file = folder.string()});
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        throw Error("missing: the corpus run into " + folder.string() +
                        " did not finish, or it is no corpus folder",
                    {.file = path.string()});
    }
    if (size > input_limits::MAX_RUN_RECORD_BYTES) {
        not_a_record(path, "larger than 1 MiB");
    }
    std::ifstream stream(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream),
                           std::istreambuf_iterator<char>()};
    // A failed open sets failbit without eofbit and is caught here; otherwise the empty text would
    // be reported as not a JSON object.
    if (!stream && !stream.eof()) {
        throw Error("cannot be read", {.file = path.string()});
    }
    // With exceptions off, malformed text gives a discarded value, which is no object, so the next
    // check refuses it too.
    const Json document = Json::parse(text, nullptr, false);
    if (!document.is_object()) {
        not_a_record(path, "not a JSON object");
    }
    RunRecord record;
    record.version = text_of(document, "version", path);
    record.started = text_of(document, "started", path);
    record.ended = text_of(document, "ended", path);
    const auto settings = document.find("settings");
    if (settings == document.end() || !settings->is_object()) {
        not_a_record(path, "no \"settings\"");
    }
    for (const auto& [name, value] : settings->items()) {
        // dump gives compact JSON text, so a setting written from run_settings reads back as the
        // text it was made from.
        record.settings.emplace_back(name, value.dump());
    }
    const auto paths = document.find("paths");
    if (paths == document.end() || !paths->is_array()) {
        not_a_record(path, "no \"paths\"");
    }
    for (const Json& given : *paths) {
        if (!given.is_string()) {
            not_a_record(path, "a path that is not text");
        }
        record.paths.push_back(given.get<std::string>());
    }
    const auto shard = document.find("shard");
    if (shard == document.end()) {
        not_a_record(path, "no \"shard\"");
    }
    if (!shard->is_null()) {
        // find on a value that is not an object gives end(), so the lookups may come before the
        // is_object test. The condition stops at the first failure, so index and count are read
        // only when both exist. 2 of 4 passes; 0 of 4 and 5 of 4 are refused.
        const auto index = shard->find("index");
        const auto count = shard->find("count");
        if (!shard->is_object() || index == shard->end() || count == shard->end() ||
            !index->is_number_integer() || !count->is_number_integer() || *index < 1 ||
            *count < *index || *count > 1'000'000) {
            not_a_record(path, "a shard that is not K of N");
        }
        record.shard = Shard{index->get<int>(), count->get<int>()};
    }
    const auto counts = document.find("counts");
    if (counts == document.end() || !counts->is_object()) {
        not_a_record(path, "no \"counts\"");
    }
    // The values fill RunCounts by position, so this order must follow its fields: a swap would
    // compile and mix up the counts. Braces evaluate from left to right, so the first missing
    // count is the one named.
    record.counts = {count_of(*counts, "scores", path), count_of(*counts, "analysed", path),
                     count_of(*counts, "failed", path), count_of(*counts, "with_analysis", path),
                     count_of(*counts, "analysis_failures", path)};
    return record;
}

} // namespace tonvale
