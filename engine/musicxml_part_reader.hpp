#pragma once

#include "engine/part_clock.hpp"
#include "engine/rational.hpp"
#include "engine/score.hpp"
#include "engine/xml_source_location.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tonvale {

// Reads the music of one part, one measure after another, into timeline elements and
// time signatures. A part keeps its own clock: each measure lasts as far as its content
// reaches (so pickups and incomplete bars shift what follows), or one full bar of the
// time signature in force when it holds nothing that takes time.
//
// Offsets are in quarter notes from the start of the score; pitches are sounding MIDI
// numbers (written pitch plus the part's <transpose>). Quarter-tone alterations round
// half away from zero, so a quarter-tone sharp sounds as a sharp and a quarter-tone flat
// as a flat: the rounded pitch keeps the direction of the accidental.
class MusicXmlPartReader {
public:
    explicit MusicXmlPartReader(const XmlSourceLocation& location) : location_(&location) {}

    // Reads the content of one measure: a <measure> of a partwise score or the <part>
    // of a timewise <measure>. Throws Error prefixed with the line of the culprit.
    void read_measure(pugi::xml_node content);

    std::vector<TimelineElement>& elements() { return elements_; }
    std::vector<TimeSignatureMark>& time_signatures() { return time_signatures_; }

private:
    void read_child(pugi::xml_node child);
    void read_note(pugi::xml_node note);
    void add_pitch(pugi::xml_node pitch, pugi::xml_node staff, bool chord,
                   const PartClock::Ticks& ticks);
    void read_attributes(pugi::xml_node attributes);
    void read_time(pugi::xml_node time);
    void read_transpose(pugi::xml_node transpose);
    PartClock::Ticks ticks_of(pugi::xml_node duration) const;
    int transposition_of_staff(std::int64_t staff) const;

    const XmlSourceLocation* location_;
    std::vector<TimelineElement> elements_;
    std::vector<TimeSignatureMark> time_signatures_;

    // Carried from measure to measure.
    PartClock clock_;
    int beats_ = 4; // the time signature in force (4/4 until one is given)
    int beat_type_ = 4;
    int transposition_ = 0;                           // semitones, for every staff
    std::map<std::int64_t, int> staff_transposition_; // overrides by staff number

    // Within the current measure.
    bool timed_ = false;                       // whether anything in it took time
    PartClock::Point chord_start_;             // where a following <chord/> note starts
    std::optional<std::size_t> chord_element_; // the element such a note joins
};

} // namespace tonvale
