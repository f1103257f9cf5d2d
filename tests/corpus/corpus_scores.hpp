#pragma once

#include <string>
#include <vector>

namespace tonvale::testing {

// A one-part partwise score in 4/4: one whole-note chord (MIDI pitches) per bar, with
// the given work title, movement title and composer (left out when empty).
inline std::string chord_score(const std::vector<std::vector<int>>& bars,
                               const std::string& title = "", const std::string& movement = "",
                               const std::string& composer = "") {
    static const char* const STEPS[12] = {"C", "C", "D", "D", "E", "F",
                                          "F", "G", "G", "A", "A", "B"};
    static const int ALTERS[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">\n";
    if (!title.empty()) {
        xml += "<work><work-title>" + title + "</work-title></work>\n";
    }
    if (!movement.empty()) {
        xml += "<movement-title>" + movement + "</movement-title>\n";
    }
    if (!composer.empty()) {
        xml += "<identification><creator type=\"lyricist\">Someone Else</creator>"
               "<creator type=\"composer\">" +
               composer + "</creator></identification>\n";
    }
    xml += "<part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part>"
           "</part-list>\n<part id=\"P1\">\n";
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        xml += "<measure number=\"" + std::to_string(bar + 1) + "\">";
        if (bar == 0) {
            xml += "<attributes><divisions>1</divisions><time><beats>4</beats>"
                   "<beat-type>4</beat-type></time></attributes>";
        }
        for (std::size_t i = 0; i < bars[bar].size(); ++i) {
            const int pitch = bars[bar][i];
            xml += "<note>";
            xml += i > 0 ? "<chord/>" : "";
            xml += "<pitch><step>" + std::string(STEPS[pitch % 12]) + "</step>";
            if (ALTERS[pitch % 12] != 0) {
                xml += "<alter>1</alter>";
            }
            xml += "<octave>" + std::to_string(pitch / 12 - 1) +
                   "</octave></pitch><duration>4</duration><type>whole</type></note>";
        }
        xml += "</measure>\n";
    }
    xml += "</part>\n</score-partwise>\n";
    return xml;
}

// C major, G7, C major: one drive an event, roots C, G, C.
inline std::string cadence_score(const std::string& title = "Little Cadence") {
    return chord_score({{48, 60, 64, 67}, {43, 59, 62, 65}, {48, 60, 64, 67}}, title, "I",
                       "Anon Ymous");
}

} // namespace tonvale::testing
