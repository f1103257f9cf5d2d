#include "compare/agreement.hpp"

#include "score/printed_position.hpp"

#include "base/error.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tonvale {
namespace {

const Rational FRAME(1, 4); // a sixteenth note

// What an analysed chord is compared by.
struct Target {
    int root = 0;
    ChordQuality quality = ChordQuality::other;
};

Target target_of(const RomanChord& chord) {
    if (chord.quality == ChordQuality::diminished_triad) {
        return {(chord.root + 8) % 12, ChordQuality::dominant_seventh};
    }
    return {chord.root, chord.quality};
}

bool is_dominant_seventh(const RomanChord& chord) {
    return (chord.degree == 5 && chord.quality == ChordQuality::dominant_seventh) ||
           (chord.degree == 7 && (chord.quality == ChordQuality::diminished_seventh ||
                                  chord.quality == ChordQuality::half_diminished_seventh));
}

bool is_dominant_triad(const RomanChord& chord) {
    return (chord.degree == 5 && chord.quality == ChordQuality::major_triad) ||
           (chord.degree == 7 && chord.quality == ChordQuality::diminished_triad);
}

// The root of the dominant a V or vii chord stands for.
int dominant_root(const RomanChord& chord) {
    return chord.degree == 7 ? (chord.root + 8) % 12 : chord.root;
}

// Which of an event's drives a figure reads: all of them or its strongest (`strongest`
// true for the figures of the strongest drive), or its functional drive alone.
struct DriveChoice {
    bool functional = false;

    const std::string& reading(const ReadEvent& event) const {
        return functional ? event.function_chord : event.strongest;
    }
    std::vector<std::string_view> drives(const ReadEvent& event) const {
        if (!functional) {
            return {event.drives.begin(), event.drives.end()};
        }
        if (event.function_chord.empty()) {
            return {};
        }
        return {event.function_chord};
    }
};

bool names_dominant_on(const std::vector<std::string_view>& drives, int root) {
    return std::any_of(drives.begin(), drives.end(), [&](std::string_view drive) {
        const std::optional<DriveReading> reading = read_drive(drive);
        return reading && reading->dominant && reading->root == root;
    });
}

bool holds_dominant(const std::vector<std::string_view>& drives) {
    return std::any_of(drives.begin(), drives.end(), [](std::string_view drive) {
        const std::optional<DriveReading> reading = read_drive(drive);
        return reading && reading->dominant;
    });
}

// What the Degree and Numeral figures compare a numeral by: the pitch class its root lies
// above the tonic of the key it is read in, that key's tonic above the key's (0 where it
// is not applied), and its quality class.
struct DegreeReading {
    int interval = 0;
    int applied = 0;
    ChordQuality quality = ChordQuality::other;
    friend bool operator==(const DegreeReading&, const DegreeReading&) = default;
};

int pitch_class(int value) {
    return ((value % 12) + 12) % 12;
}

// nullopt for NC or a numeral the reader does not take.
std::optional<DegreeReading> degree_reading(const std::string& numeral, const RomanKey& key) {
    try {
        const RomanChord chord = read_roman_numeral(numeral, key);
        if (chord.no_chord) {
            return std::nullopt;
        }
        int tonic = key.tonic;
        for (std::size_t slash = numeral.find('/'); slash != std::string::npos;
             slash = numeral.find('/', slash + 1)) {
            // The slash of an applied numeral, not that of a figure ("6/4").
            if (slash + 1 < numeral.size() &&
                !std::isdigit(static_cast<unsigned char>(numeral[slash + 1]))) {
                tonic = read_roman_numeral(numeral.substr(slash + 1), key).root;
                break;
            }
        }
        return DegreeReading{pitch_class(chord.root - tonic), pitch_class(tonic - key.tonic),
                             chord.quality};
    } catch (const Error&) {
        return std::nullopt;
    }
}

RomanKey roman_key(const Key& key) {
    return RomanKey{key_name(key), key.tonic, key.minor};
}

// The index of the last item whose onset is at or before `at`, or nullopt.
template <typename Item>
std::optional<std::size_t> latest_at(const std::vector<Item>& items, const Rational& at) {
    const auto after =
        std::upper_bound(items.begin(), items.end(), at,
                         [](const Rational& t, const Item& item) { return t < item.onset; });
    if (after == items.begin()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(after - items.begin() - 1);
}

Rational score_end(const Score& score) {
    Rational end = score.measures.empty() ? Rational() : score.measures.back().offset;
    for (const TimelineElement& element : score.elements) {
        end = std::max(end, element.offset + element.duration);
    }
    return end;
}

std::string tonvale_label(const std::optional<std::size_t>& event,
                          const std::vector<ReadEvent>& events) {
    if (!event) {
        return "no event";
    }
    return events[*event].strongest.empty() ? "no drive" : events[*event].strongest;
}

// Collects the disagreeing frames into stretches, one per measure, chord and event.
class Disagreements {
public:
    Disagreements(const Score& score, std::vector<Disagreement>& into)
        : score_(score), into_(into) {}

    void add(const Rational& at, std::size_t chord, const PlacedChord& placed,
             const std::optional<std::size_t>& event, const std::vector<ReadEvent>& events) {
        const std::optional<std::size_t> measure = measure_index_at(score_.measures, at);
        const Stretch stretch{measure.value_or(NONE), chord, event.value_or(NONE)};
        if (open_ && last_ == stretch) {
            return;
        }
        last_ = stretch;
        open_ = true;
        Disagreement disagreement;
        disagreement.onset = at;
        if (measure) {
            // Beats count as the analysis counts them in the chord's own measure, from the
            // score measure's start in the measures it lasts into.
            const MeasureMark& mark = score_.measures[*measure];
            disagreement.measure = mark.number;
            const Rational beat =
                *measure == placed.measure_index
                    ? placed.chord.beat + (at - placed.onset) / placed.metre.beat_length
                    : Rational(1) + (at - mark.offset) / placed.metre.beat_length;
            disagreement.beat = beat.to_double();
        }
        disagreement.tonvale = tonvale_label(event, events);
        disagreement.analysis = placed.chord.key.name + ": " + placed.chord.numeral;
        into_.push_back(std::move(disagreement));
    }

    // A frame that agrees ends the stretch.
    void agree() { open_ = false; }

private:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    // Indices of the score measure, the chord and the event; NONE where there is none.
    struct Stretch {
        std::size_t measure = NONE;
        std::size_t chord = 0;
        std::size_t event = NONE;
        friend bool operator==(const Stretch&, const Stretch&) = default;
    };
    const Score& score_;
    std::vector<Disagreement>& into_;
    bool open_ = false; // the last frame disagreed, in stretch `last_`
    Stretch last_;
};

// The Root and Quality frames of the drive `choice` reads, and with `disagreements` the
// stretches where they disagree.
void count_frames(const std::vector<PlacedChord>& chords, const std::vector<ReadEvent>& events,
                  const Score& score, const DriveChoice& choice, std::size_t& root_frames,
                  std::size_t& quality_frames, Disagreements* disagreements) {
    const Rational end_of_score = score_end(score);
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const PlacedChord& placed = chords[i];
        if (placed.chord.no_chord) {
            if (disagreements != nullptr) {
                disagreements->agree();
            }
            continue;
        }
        const Rational end =
            i + 1 < chords.size() ? chords[i + 1].onset : std::max(end_of_score, placed.onset);
        const Target target = target_of(placed.chord);
        for (Rational at = placed.onset; at == placed.onset || at < end; at += FRAME) {
            const std::optional<std::size_t> event = latest_at(events, at);
            const std::optional<DriveReading> reading =
                event ? read_drive(choice.reading(events[*event])) : std::nullopt;
            const bool root = root_agrees(placed.chord, reading);
            const bool quality = reading && reading->quality == target.quality;
            root_frames += root ? 1 : 0;
            quality_frames += quality ? 1 : 0;
            if (disagreements == nullptr) {
                continue;
            }
            if (root && quality) {
                disagreements->agree();
            } else {
                disagreements->add(at, i, placed, event, events);
            }
        }
    }
}

// The frames of every analysed chord: how many, and those whose key, degree and numeral
// the functional reading gives.
void count_key_frames(const std::vector<PlacedChord>& chords, const std::vector<ReadEvent>& events,
                      const Score& score, Agreement& agreement, bool functions) {
    const Rational end_of_score = score_end(score);
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const PlacedChord& placed = chords[i];
        if (placed.chord.no_chord) {
            continue;
        }
        const Rational end =
            i + 1 < chords.size() ? chords[i + 1].onset : std::max(end_of_score, placed.onset);
        const std::optional<DegreeReading> analysed =
            functions ? degree_reading(placed.chord.numeral, placed.chord.key) : std::nullopt;
        std::optional<std::size_t> read_for; // the event whose numeral `read` holds
        std::optional<DegreeReading> read;
        for (Rational at = placed.onset; at == placed.onset || at < end; at += FRAME) {
            ++agreement.frames;
            if (!functions) {
                continue;
            }
            const std::optional<std::size_t> event = latest_at(events, at);
            if (!event || !events[*event].local_key) {
                continue;
            }
            const ReadEvent& here = events[*event];
            const bool same_key = here.local_key->tonic == placed.chord.key.tonic &&
                                  here.local_key->minor == placed.chord.key.minor;
            agreement.key_frames += same_key ? 1 : 0;
            if (read_for != event) {
                read_for = event;
                read = here.numeral.empty()
                           ? std::nullopt
                           : degree_reading(here.numeral, roman_key(*here.local_key));
            }
            if (!read || !analysed || read->interval != analysed->interval ||
                read->applied != analysed->applied) {
                continue;
            }
            ++agreement.degree_frames;
            agreement.numeral_frames += same_key && read->quality == analysed->quality ? 1 : 0;
        }
    }
}

void count_dominants(const std::vector<PlacedChord>& chords, const std::vector<ReadEvent>& events,
                     const DriveChoice& choice, std::size_t& found, std::size_t& dominant_events,
                     std::size_t& right) {
    for (const PlacedChord& placed : chords) {
        if (!is_dominant_seventh(placed.chord)) {
            continue;
        }
        const std::optional<std::size_t> event = latest_at(events, placed.onset);
        if (event &&
            names_dominant_on(choice.drives(events[*event]), dominant_root(placed.chord))) {
            ++found;
        }
    }
    for (const ReadEvent& event : events) {
        const std::vector<std::string_view> drives = choice.drives(event);
        if (!holds_dominant(drives)) {
            continue;
        }
        ++dominant_events;
        const std::optional<std::size_t> chord = chord_in_force(chords, event.onset);
        if (!chord) {
            continue; // before the analysis starts
        }
        const RomanChord& under = chords[*chord].chord;
        if (!under.no_chord && (is_dominant_seventh(under) || is_dominant_triad(under)) &&
            names_dominant_on(drives, dominant_root(under))) {
            ++right;
        }
    }
}

std::size_t count_dominant_sevenths(const std::vector<PlacedChord>& chords) {
    return static_cast<std::size_t>(
        std::count_if(chords.begin(), chords.end(),
                      [](const PlacedChord& placed) { return is_dominant_seventh(placed.chord); }));
}

} // namespace

std::optional<std::size_t> chord_in_force(const std::vector<PlacedChord>& chords,
                                          const Rational& at) {
    return latest_at(chords, at);
}

bool root_agrees(const RomanChord& chord, const std::optional<DriveReading>& reading) {
    return reading && reading->compared_root == target_of(chord).root;
}

void Agreement::add_counts(const Agreement& other) {
    frames += other.frames;
    root_frames += other.root_frames;
    quality_frames += other.quality_frames;
    dominant_sevenths += other.dominant_sevenths;
    dominant_sevenths_found += other.dominant_sevenths_found;
    dominant_events += other.dominant_events;
    dominant_events_right += other.dominant_events_right;
    functions = functions || other.functions;
    key_frames += other.key_frames;
    degree_frames += other.degree_frames;
    numeral_frames += other.numeral_frames;
    function_root_frames += other.function_root_frames;
    function_quality_frames += other.function_quality_frames;
    function_dominant_sevenths_found += other.function_dominant_sevenths_found;
    function_dominant_events += other.function_dominant_events;
    function_dominant_events_right += other.function_dominant_events_right;
}

Agreement compare_with_analysis(const std::vector<PlacedChord>& chords,
                                const std::vector<ReadEvent>& events, const Score& score,
                                bool functions) {
    Agreement agreement;
    agreement.functions = functions;
    count_key_frames(chords, events, score, agreement, functions);
    Disagreements disagreements(score, agreement.disagreements);
    count_frames(chords, events, score, DriveChoice{false}, agreement.root_frames,
                 agreement.quality_frames, &disagreements);
    agreement.dominant_sevenths = count_dominant_sevenths(chords);
    count_dominants(chords, events, DriveChoice{false}, agreement.dominant_sevenths_found,
                    agreement.dominant_events, agreement.dominant_events_right);
    if (functions) {
        count_frames(chords, events, score, DriveChoice{true}, agreement.function_root_frames,
                     agreement.function_quality_frames, nullptr);
        count_dominants(
            chords, events, DriveChoice{true}, agreement.function_dominant_sevenths_found,
            agreement.function_dominant_events, agreement.function_dominant_events_right);
    }
    return agreement;
}

} // namespace tonvale
