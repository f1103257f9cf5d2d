#pragma once

#include "analysis/analysis.hpp"
#include "annotate/event_marks.hpp"
#include "annotate/score_annotation.hpp"
#include "base/error.hpp"
#include "formats/analysis_file.hpp"
#include "formats/timeline_json.hpp"
#include "musicxml/import_report_text.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "score/event_map.hpp"
#include "score/score.hpp"
#include "tests/byte_sources.hpp"
#include "xml/mxl_archive.hpp"
#include "xml/xml_pull_reader.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets check beyond "no crash": a broken property aborts, so libFuzzer
// keeps the input as a finding.
namespace tonvale::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

// Every score a reader delivers is one the timeline JSON reader accepts (the readers
// share their bounds) and reads back unchanged, order included.
inline void check_timeline_round_trip(const Score& score) {
    const std::string json = write_timeline_json(score);
    Score again;
    try {
        again = parse_timeline_json(json);
    } catch (const Error& error) {
        fail(std::string("the timeline JSON of a read score does not read back: ") + error.what());
    }
    if (again.time_signatures != score.time_signatures || again.elements != score.elements) {
        fail("the timeline JSON of a read score reads back as a different score");
    }
}

// A read score's measures start at offsets that never fall back, and a realignment always
// moved its bar line.
inline void check_measures(const Score& score) {
    for (std::size_t i = 1; i < score.measures.size(); ++i) {
        if (score.measures[i].offset < score.measures[i - 1].offset) {
            fail("a measure starts before the one it follows");
        }
    }
    for (const Realignment& realignment : score.realignments) {
        if (realignment.shift == Rational() || realignment.measure_index >= score.measures.size()) {
            fail("a realignment that moved nothing or names no measure of the score");
        }
    }
}

// Every element of a score read with its sources has one that names a part and a measure of
// the score; the score's report renders as text, as JSON that parses and as a summary line;
// and the file read without sources gives the same timeline.
inline void check_sources_and_report(const std::string& file, const Score& score) {
    if (score.sources.size() != score.elements.size()) {
        fail("a read score without a source for each element");
    }
    for (std::size_t i = 0; i < score.sources.size(); ++i) {
        const ElementSource& source = score.sources[i];
        if (source.part >= score.parts.size() || source.measure >= score.measures.size()) {
            fail("a source that names no part or no measure of the score");
        }
        if (source.letters.size() != score.elements[i].pitches.size()) {
            fail("a source without one spelled letter per pitch");
        }
    }
    import_report_text(score);
    import_report_summary(score.report);
    if (!nlohmann::json::accept(import_report_json(score))) {
        fail("the report's JSON does not parse");
    }
    Score plain;
    try {
        plain = parse_score_bytes(file, ReadDetail::Timeline);
    } catch (const Error& error) {
        fail(std::string("a score read with its sources fails without them: ") + error.what());
    }
    if (plain.elements != score.elements || plain.time_signatures != score.time_signatures ||
        plain.measures != score.measures || plain.realignments != score.realignments) {
        fail("a score reads as another timeline without its sources");
    }
}

// Annotating a read score with its analysis either refuses with an Error or writes a file
// that reads back as the same score: the inserted elements carry no notes and break
// nothing around them.
inline void check_annotation_round_trip(const std::string& file, const Score& score) {
    std::string annotated;
    try {
        const AnalysisResult analysis = analyze_score(score, AnalysisOptions{});
        annotated = annotate_score_file(
            file, score, event_marks(analysis.events, analysis.onsets, std::nullopt, std::nullopt),
            {std::nullopt, true, true});
    } catch (const Error&) {
        return;
    }
    Score again;
    try {
        again = parse_score_bytes(annotated);
    } catch (const Error& error) {
        fail(std::string("an annotated score does not read back: ") + error.what());
    }
    if (again.time_signatures != score.time_signatures || again.elements != score.elements ||
        again.measures != score.measures) {
        fail("an annotated score reads back as a different score");
    }
}

// The root count as the file's marks tell it: once (also 0, a rootless chord), twice,
// three times or more.
inline int marked_root_count(const ChordInfo& info) {
    return info.root_count >= 3 ? 3 : info.root_count == 2 ? 2 : 1;
}

// Basses as the analysis file gives them back: an event without one (a neighbour-note
// foundation the scan had no record for) has an empty bass field, read as one empty name.
inline std::vector<std::string> saved_basses(const std::vector<std::string>& basses) {
    return basses.empty() ? std::vector<std::string>{""} : basses;
}

// The same events as far as the analysis file can tell: chord_info entries of names that
// are not chords are never looked up, root counts are kept as marks, and no bass is saved
// as an empty one.
inline bool same_events(const EventMap& a, const EventMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
        const EventRecord& x = left->second;
        const EventRecord& y = right->second;
        if (left->first != right->first || x.chords != y.chords ||
            saved_basses(x.basses) != saved_basses(y.basses)) {
            return false;
        }
        for (const std::string& chord : x.chords) {
            const ChordInfo p = chord_info_of(x, chord);
            const ChordInfo q = chord_info_of(y, chord);
            if (p.clean_stack != q.clean_stack || marked_root_count(p) != marked_root_count(q)) {
                return false;
            }
        }
    }
    return true;
}

// Saving events as an analysis file and loading it again loses nothing.
inline void check_analysis_file_round_trip(const EventMap& events) {
    const std::string saved = analysis_file_text(events);
    EventMap again;
    try {
        again = to_event_map(parse_analysis_text(saved));
    } catch (const Error& error) {
        fail(std::string("a saved analysis does not load back: ") + error.what());
    }
    if (!same_events(again, events)) {
        fail("a saved analysis loads back as different events:\n" + saved);
    }
}

// Every element's name, offset, attribute "number" and, below the third level, text, with
// each second-level element marked as a record; and the error, if any, in full.
inline void walk_element(XmlPullReader& xml, std::size_t depth, std::string& out) {
    if (depth == 2) {
        xml.forget_before_element();
    }
    out += std::string(xml.name()) + "@" + std::to_string(xml.offset());
    if (std::optional<std::string_view> number = xml.attribute("number")) {
        out += "#" + std::string(*number);
    }
    if (depth >= 3) {
        out += "=" + std::string(xml.text()) + ";";
        return;
    }
    out += "[";
    while (xml.next_child()) {
        walk_element(xml, depth + 1, out);
    }
    out += "]";
}

inline std::string walk_document(XmlPullReader& xml) {
    std::string out;
    try {
        xml.open_document();
        walk_element(xml, 1, out);
        xml.close_document();
    } catch (const XmlReadError& error) {
        out += "!" + std::to_string(static_cast<int>(error.kind)) + "@" +
               std::to_string(error.offset) + ":" + error.description;
    }
    return out;
}

// The pull reader reads a document that arrives in pieces as it reads it whole.
inline void check_streamed_reading(const std::string& text) {
    constexpr XmlShapeLimits LIMITS = {100'000, 200};
    XmlPullReader whole(text, LIMITS);
    const std::string expected = walk_document(whole);
    // Pieces of a few bytes on short documents; on long ones, enough that a run stays quick.
    const std::size_t step = text.size() < 4096 ? 1 + text.size() % 13 : 512 + text.size() % 4096;
    testing::TrickleSource source(text, step);
    XmlPullReader streamed(source, LIMITS);
    if (walk_document(streamed) != expected) {
        fail("a document read in pieces reads otherwise than whole");
    }
}

// A compressed score read as it inflates is the score its document gives whole.
inline void check_streamed_score(const std::string& archive) {
    const std::optional<Score> as_it_inflates =
        read_mxl_as_it_inflates(archive, ReadDetail::Sources);
    if (!as_it_inflates) {
        return; // read whole, or not at all
    }
    const Score& streamed = *as_it_inflates;
    Score whole;
    try {
        whole = parse_score_bytes(extract_mxl_root(archive).text, ReadDetail::Sources);
    } catch (const Error& error) {
        fail(std::string("a compressed score read as it inflates is refused whole: ") +
             error.what());
    }
    if (whole.elements != streamed.elements || whole.measures != streamed.measures ||
        whole.time_signatures != streamed.time_signatures || whole.parts != streamed.parts ||
        whole.sources != streamed.sources || !(whole.report == streamed.report)) {
        fail("a compressed score read as it inflates differs from its document read whole");
    }
}

} // namespace tonvale::fuzz
