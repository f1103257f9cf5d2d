#pragma once

#include "annotate/internal/annotation_elements.hpp"
#include "base/decimal_text.hpp"
#include "base/rational.hpp"
#include "harmony/chord_templates.hpp"
#include "session/analysis_session.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale::testing {

// What the notation programs make of each quality of the vocabulary on E, as an annotated
// score writes it: the chord name MuseScore 3 saves (after the root), and the chord that
// musicxml2ly writes in LilyPond's chord mode (after "e1").
struct ShownQuality {
    std::string_view quality;
    std::string_view musescore;
    std::string_view lilypond;
};

inline const std::vector<ShownQuality>& SHOWN_QUALITIES() {
    static const std::vector<ShownQuality> shown = {
        {"7", "7", ":7"},
        {"7b5", "7b5", ":7.5-"},
        {"7#5", "aug7", ":aug7"},
        {"m7", "m7", ":m7"},
        {"\u00f87", "m7b5", ":m7.5-"},
        {"7m9noroot", "7b9no1", ":7.9-^1"},
        {"7no3", "7no3", ":7^3"},
        {"7no5", "7no5", ":7^5"},
        {"7noroot", "7no1", ":7^1"},
        {"aug", "augadd3", ":aug5.3"},
        {"", "add3", ":5.3"},
        {"m", "m(b3)", ":m5.3-"},
        {"maj7", "maj7", ":maj7"},
        {"mMaj7", "mMaj7", ":maj7m5"},
    };
    return shown;
}

// A one-part score with a whole-note E in each measure under a harmony on E of each
// quality in table order.
inline std::string quality_score() {
    std::string measures;
    for (std::size_t i = 0; i < CHORDS().size(); ++i) {
        measures += "<measure number=\"" + std::to_string(i + 1) + "\">";
        if (i == 0) {
            measures += "<attributes><divisions>1</divisions><time><beats>4</beats>"
                        "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                        "</clef></attributes>";
        }
        measures += harmony_element("E", CHORDS()[i].quality, std::nullopt, std::nullopt) +
                    "<note><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration>"
                    "<type>whole</type></note></measure>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<score-partwise version=\"3.1\"><part-list><score-part "
           "id=\"P1\"><part-name>P</part-name></score-part></part-list>"
           "<part id=\"P1\">" +
           measures + "</part></score-partwise>\n";
}

// A harmony of a partwise document's first part: its measure (from 0), where it sits in
// the measure (the cursor where it stands, moved by its <offset>), in quarter notes, and
// its root ("C", "F#", "Bb").
struct PlacedHarmony {
    std::size_t measure;
    Rational position;
    std::string root;
    friend auto operator<=>(const PlacedHarmony&, const PlacedHarmony&) = default;
    friend std::ostream& operator<<(std::ostream& out, const PlacedHarmony& harmony) {
        return out << harmony.root << " in measure " << harmony.measure << " at "
                   << harmony.position.to_string();
    }
};

inline Rational decimal(const pugi::xml_node& node) {
    return parse_decimal(node.text().as_string("0"));
}

// A set: MuseScore writes a harmony that stands where its first voice has no note once
// with that voice (with an offset) and again with the voice that has one. Those without
// an <offset> (before the note of their onset) are added to `at_notes` as well when given.
inline std::set<PlacedHarmony> placed_harmonies(const std::string& document,
                                                std::vector<PlacedHarmony>* at_notes = nullptr) {
    pugi::xml_document xml;
    EXPECT_TRUE(xml.load_buffer(document.data(), document.size()));
    std::set<PlacedHarmony> placed;
    Rational divisions(1);
    std::size_t index = 0;
    for (pugi::xml_node measure : xml.child("score-partwise").child("part").children("measure")) {
        Rational cursor;
        for (pugi::xml_node child : measure.children()) {
            const std::string name = child.name();
            if (name == "attributes" && child.child("divisions")) {
                divisions = decimal(child.child("divisions"));
            } else if (name == "note" && !child.child("chord") && !child.child("grace")) {
                cursor += decimal(child.child("duration")) / divisions;
            } else if (name == "backup") {
                cursor -= decimal(child.child("duration")) / divisions;
            } else if (name == "forward") {
                cursor += decimal(child.child("duration")) / divisions;
            } else if (name == "harmony") {
                const pugi::xml_node root = child.child("root");
                const int alter = root.child("root-alter").text().as_int();
                const PlacedHarmony harmony{
                    index, cursor + decimal(child.child("offset")) / divisions,
                    std::string(root.child_value("root-step")) +
                        (alter > 0 ? std::string(alter, '#') : std::string(-alter, 'b'))};
                placed.insert(harmony);
                if (at_notes != nullptr && !child.child("offset")) {
                    at_notes->push_back(harmony);
                }
            }
        }
        ++index;
    }
    return placed;
}

// The cadences fixture (I V7 I, then I V7/V V7 I) loaded with the functional reading on,
// as the checks of numerals beside the chord symbols annotate it.
inline void load_cadences_with_functions(AnalysisSession& session) {
    AnalysisOptions options = session.options();
    options.functions = true;
    session.set_options(options);
    session.load_input(fixtures_dir() / "numerals" / "cadences.musicxml");
}

} // namespace tonvale::testing
