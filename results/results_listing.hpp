#pragma once

#include "results/event_labels.hpp"
#include "score/event_map.hpp"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tonvale {

// The events the results view lists, in listing order; the grid is built from them. They
// are the listed map's own entries, not copies: valid while that map is neither changed
// nor destroyed.
using ProcessedEvents = std::vector<const EventMap::value_type*>;

struct ResultsListing {
    std::string text;                 // the results area's text, UTF-8, "\n" line ends
    ProcessedEvents processed_events; // the events behind the listed lines
};

// The results view of an event map: one line "Bar {bar}, Beat {beat} ({time signature}):
// {drives} (bass = {basses})" per listed event, then the legend. `remove_repeats` drops
// immediately repeated runs of events with the same chords and basses;
// `include_non_drive_events` keeps events without drives (a run of them over the same bass
// is always listed once). An empty map gives an empty text without legend. With `labels`,
// the lines name the bar and beat of each event's label there instead of its key's, and
// spell its roots and basses with the label's written names. With `line_ends`, the line of
// each event it holds ends in that text after the basses (" | V7 in F").
ResultsListing list_results(const EventMap& events, bool remove_repeats,
                            bool include_non_drive_events, const EventLabels* labels = nullptr,
                            const std::map<EventKey, std::string>* line_ends = nullptr);
// The listing points into the map, which must outlive it.
ResultsListing list_results(EventMap&& events, bool remove_repeats, bool include_non_drive_events,
                            const EventLabels* labels = nullptr,
                            const std::map<EventKey, std::string>* line_ends = nullptr) = delete;

// A map of copies of the listed events, such as the grid window keeps.
EventMap to_event_map(const ProcessedEvents& events);

// The listing's typography: a note letter's "b" and a "b" before digits become "♭", a
// note letter's "#" becomes "♯" ("A#7b5" -> "A♯7♭5", but "7#5" keeps its "#").
std::string typeset_accidentals(std::string_view text);

// A chord or note name as the listing shows it: typeset, and with `names` its root spelled
// as written where the names have it ("A#7" -> "A♯7", or "B♭7").
std::string typeset_name(std::string_view name, const WrittenNames* names);

// `text` with every chord or note name in it typeset so: a word is a name when it is a root
// and a quality of the vocabulary ("F#m7", "A", "G7m9no" before "root"), so "Factor" stays.
std::string typeset_names_in(std::string_view text, const WrittenNames* names);

} // namespace tonvale
