// The annotator on a score from the input (a MusicXML document or a .mxl archive; a first
// byte below 0x09 chooses the options: the part to mark, strengths, non-drive marks). The
// annotated score reads back as the same timeline, and the harmonies it gained are one for
// each drive event, at the event's onset with the root of its chord.

#include "analysis/analysis.hpp"
#include "annotate/event_marks.hpp"
#include "annotate/score_annotation.hpp"
#include "base/decimal_text.hpp"
#include "base/error.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/mxl_archive.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <utility>

namespace {

using namespace tonvale;

// A harmony by where it sounds (quarter notes from the start of the score) and the pitch
// class of its root.
using PlacedRoot = std::pair<Rational, int>;

int step_class(char step) {
    static constexpr std::string_view STEPS = "C?D?EF?G?A?B";
    const std::size_t at = STEPS.find(step);
    return at == std::string_view::npos || step == '?' ? -1 : static_cast<int>(at);
}

int modulo_12(int value) {
    return ((value % 12) + 12) % 12;
}

// The pitch class of a chord name's root ("A#m7", "Bbmaj7"): its letter and the sharps or
// flats after it.
int chord_root_class(const std::string& chord) {
    int pitch_class = chord.empty() ? -1 : step_class(chord[0]);
    for (std::size_t k = 1; pitch_class >= 0 && k < chord.size(); ++k) {
        if (chord[k] == '#') {
            ++pitch_class;
        } else if (chord[k] == 'b') {
            --pitch_class;
        } else {
            break;
        }
    }
    return pitch_class < 0 ? -1 : modulo_12(pitch_class);
}

Rational quantity(const pugi::xml_node& node) {
    std::string_view text = node.text().as_string();
    while (!text.empty() &&
           std::string_view(" \t\r\n").find(text.front()) != std::string_view::npos) {
        text.remove_prefix(1);
    }
    while (!text.empty() &&
           std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos) {
        text.remove_suffix(1);
    }
    return parse_decimal(text);
}

// The cursor of one measure of the annotated part, as a reader moves it: notes that do
// not continue a chord and are not grace notes move it on (their marks count when they
// come before the duration), a backup moves it back but not before the measure's start.
class MeasureCursor {
public:
    explicit MeasureCursor(Rational& divisions) : divisions_(divisions) {}

    // Moves the cursor over one child of the measure; a harmony's place is returned.
    std::optional<Rational> step(const pugi::xml_node& child) {
        const std::string_view name = child.name();
        if (name == "note") {
            bool continues = false;
            for (const pugi::xml_node part : child.children()) {
                const std::string_view part_name = part.name();
                if (part_name == "duration") {
                    if (!continues) {
                        position_ += quantity(part) / divisions_;
                    }
                    break;
                }
                continues = continues || part_name == "chord" || part_name == "grace";
            }
        } else if (name == "backup") {
            position_ -= quantity(child.child("duration")) / divisions_;
            position_ = std::max(position_, Rational());
        } else if (name == "forward") {
            position_ += quantity(child.child("duration")) / divisions_;
        } else if (name == "attributes" && child.child("divisions")) {
            divisions_ = quantity(child.child("divisions"));
        } else if (name == "harmony") {
            const pugi::xml_node offset = child.child("offset");
            return position_ + (offset ? quantity(offset) / divisions_ : Rational());
        }
        return std::nullopt;
    }

private:
    Rational& divisions_;
    Rational position_;
};

// The harmonies of one part of a partwise or timewise document, `measures` giving where
// each of its measures starts; nothing when the document is not one pugixml reads.
std::optional<std::multiset<PlacedRoot>> placed_roots(const std::string& document,
                                                      const std::string& part_id,
                                                      const std::vector<MeasureMark>& measures) {
    pugi::xml_document xml;
    if (!xml.load_buffer(document.data(), document.size())) {
        return std::nullopt;
    }
    std::vector<pugi::xml_node> part_measures;
    if (const pugi::xml_node partwise = xml.child("score-partwise")) {
        const pugi::xml_node part = partwise.find_child_by_attribute("part", "id", part_id.c_str());
        for (const pugi::xml_node measure : part.children("measure")) {
            part_measures.push_back(measure);
        }
    } else {
        for (const pugi::xml_node measure : xml.child("score-timewise").children("measure")) {
            part_measures.push_back(measure.find_child_by_attribute("part", "id", part_id.c_str()));
        }
    }
    if (part_measures.size() != measures.size()) {
        return std::nullopt;
    }
    std::multiset<PlacedRoot> placed;
    Rational divisions(1);
    for (std::size_t index = 0; index < part_measures.size(); ++index) {
        MeasureCursor cursor(divisions);
        for (const pugi::xml_node child : part_measures[index].children()) {
            if (const std::optional<Rational> at = cursor.step(child)) {
                const pugi::xml_node root = child.child("root");
                const int step = step_class(root.child_value("root-step")[0]);
                const int alter = root.child("root-alter").text().as_int();
                placed.insert(
                    {measures[index].offset + *at, step < 0 ? -1 : modulo_12(step + alter)});
            }
        }
    }
    return placed;
}

std::string root_document(const std::string& file) {
    return looks_like_zip(file) ? extract_mxl_root(file).text : file;
}

void check_harmonies(const std::string& file, const std::string& annotated, const Score& again,
                     const std::string& part_id, const std::vector<EventMark>& marks) {
    const auto before = placed_roots(root_document(file), part_id, again.measures);
    const auto after = placed_roots(root_document(annotated), part_id, again.measures);
    if (!before || !after) {
        return;
    }
    // An <offset> is a decimal: one that falls between the notes of a tuplet is written
    // rounded, a few millionths of a quarter note from the onset.
    const Rational close(1, 100000);
    std::multiset<PlacedRoot> unmatched = *after;
    const auto take = [&](const Rational& at, int root) {
        for (auto it = unmatched.lower_bound({at - close, -1});
             it != unmatched.end() && it->first <= at + close; ++it) {
            if (it->second == root) {
                unmatched.erase(it);
                return true;
            }
        }
        return false;
    };
    for (const PlacedRoot& harmony : *before) {
        if (!take(harmony.first, harmony.second)) {
            fuzz::fail("an annotated score lost a harmony it had");
        }
    }
    for (const EventMark& mark : marks) {
        if (!mark.chord.empty() && !take(mark.onset, chord_root_class(mark.chord))) {
            fuzz::fail("a drive event of an annotated score without its harmony: " + mark.chord +
                       " at " + mark.onset.to_string());
        }
    }
    if (!unmatched.empty()) {
        fuzz::fail("an annotated score with a harmony at no drive event");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t choice = 0;
    if (size > 0 && data[0] < 0x09) {
        choice = data[0];
        ++data;
        --size;
    }
    const std::string file(fuzz::as_text(data, size));
    Score score;
    std::vector<EventMark> marks;
    AnnotationOptions options;
    std::string annotated;
    try {
        score = parse_score_bytes(file);
        const AnalysisResult analysis = analyze_score(score, AnalysisOptions{});
        marks = event_marks(analysis.events, analysis.onsets, std::nullopt, std::nullopt);
        if ((choice & 1) != 0 && score.parts.size() > 1) {
            options.part_id = score.parts[1].id;
        }
        options.show_strength = (choice & 2) != 0;
        options.mark_non_drive_events = (choice & 4) != 0;
        annotated = annotate_score_file(file, score, marks, options);
    } catch (const Error&) {
        return 0;
    }
    Score again;
    try {
        again = parse_score_bytes(annotated);
    } catch (const Error& error) {
        fuzz::fail(std::string("an annotated score does not read back: ") + error.what());
    }
    if (again.time_signatures != score.time_signatures || again.elements != score.elements ||
        again.measures != score.measures) {
        fuzz::fail("an annotated score reads back as a different timeline");
    }
    const std::string part_id = options.part_id       ? *options.part_id
                                : score.parts.empty() ? ""
                                                      : score.parts.front().id;
    try {
        check_harmonies(file, annotated, again, part_id, marks);
    } catch (const Error&) {
        // durations or places this simple walk cannot add up; the score reader read them
    }
    return 0;
}
