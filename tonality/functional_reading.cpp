/*
 * Decides which of an event's candidate chords is most plausible and what function it has in the
 * key of that moment. read_functions puts the events that have an onset in time order, marks
 * cadences between neighbours and passes these with the notes to the key finding. It then weighs
 * the drives of a moment against its key and the next moment; the best one, if it scores enough,
 * yields the chord, applied key and numeral. Events, moments and notes refer to each other by
 * index, so their orders must stay in step.
 */
#include "tonality/functional_reading.hpp"

#include "harmony/note_table.hpp"
#include "tonality/internal/chord_shape.hpp"
#include "tonality/internal/event_notes.hpp"
#include "tonality/internal/key_finding.hpp"
#include "tonality/roman_numeral.hpp"

#include <algorithm>
#include <array>

namespace tonvale {
namespace {

using tonality::ChordShape;
using tonality::EventNotes;
using tonality::has_tone;

// The weights of a drive's evidence, tuned on the When-in-Rome development corpus.
constexpr double KEY_FIT_WEIGHT = 1.0;
constexpr double RESOLUTION_WEIGHT = 0.8;
constexpr double BASS_WEIGHT = 0.6;
constexpr double COVERAGE_WEIGHT = 2.0;
constexpr double STRENGTH_WEIGHT = 0.3;
constexpr double DEGREE_WEIGHT = 1.0;
// What a dominant costs that neither stands on the key's dominant nor resolves.
constexpr double UNCONFIRMED_DOMINANT_COST = 3.0;
// Below this total no drive is confirmed: the event is a passing sonority.
constexpr double MIN_TOTAL = 1.5;

// The % operator keeps the sign of the dividend, so -5 % 12 is -5; adding 12 and reducing again
// gives 7.
int pitch_class(int value) {
    return ((value % 12) + 12) % 12;
}

// The scale of a key as a mask: major, or natural minor with the raised sixth and seventh.
PitchClassMask scale_mask(const Key& key) {
    static constexpr std::array<int, 7> MAJOR = {0, 2, 4, 5, 7, 9, 11};
    // Both forms of the sixth (8, 9) and seventh (10, 11) are in, so the leading tone of a
    // dominant counts as fitting in minor.
    static constexpr std::array<int, 9> MINOR = {0, 2, 3, 5, 7, 8, 9, 10, 11};
    PitchClassMask mask = 0;
    auto add = [&](int interval) {
        mask = static_cast<PitchClassMask>(mask | 1U << pitch_class(key.tonic + interval));
    };
    if (key.minor) {
        std::for_each(MINOR.begin(), MINOR.end(), add);
    } else {
        std::for_each(MAJOR.begin(), MAJOR.end(), add);
    }
    return mask;
}

int tone_count(PitchClassMask mask) {
    int count = 0;
    for (int pc = 0; pc < 12; ++pc) {
        count += has_tone(mask, pc) ? 1 : 0;
    }
    return count;
}

// A chord name of an event that could be turned into a shape. The name is borrowed, so the event
// map must outlive the moments.
struct Drive {
    const std::string* name; // in the event map
    ChordShape shape;
    double score = 0;
};

// One event with an onset, in onset order.
struct Moment {
    std::size_t index = 0; // into the reading's events
    // Moments with the same onset share this slot, and with it their notes, key and cadence.
    std::size_t notes = 0; // into the notes of the distinct onsets
    std::vector<Drive> drives;
};

bool holds_root(const Moment& moment, int root, bool triads_only) {
    return std::any_of(moment.drives.begin(), moment.drives.end(), [&](const Drive& drive) {
        return drive.shape.root == root && (!triads_only || drive.shape.triad);
    });
}

// The key a dominant of `moment` confirms when the next event holds its tonic triad.
std::optional<Key> cadence_at(const Moment& moment, const Moment& next) {
    for (const Drive& dominant : moment.drives) {
        if (!dominant.shape.dominant) {
            continue;
        }
        // A dominant on 7 looks for 7 + 5 = 12, so 0; the triad found there decides between major
        // and minor. The first matching pair of drives wins.
        const int tonic = pitch_class(dominant.shape.root + 5);
        for (const Drive& drive : next.drives) {
            if (drive.shape.triad && drive.shape.root == tonic && drive.shape.mark.empty()) {
                return Key{tonic, drive.shape.minor_third};
            }
        }
    }
    return std::nullopt;
}

// How common the chord of `shape` is in `key` (see DriveEvidence::degree).
double degree_weight(const ChordShape& shape, const Key& key) {
    struct Degree {
        int interval;
        bool minor_third;
        double weight;
    };
    // Triads and sevenths on the degree by the quality of their third; dominants count as
    // the major chord on their root.
    static constexpr std::array<Degree, 6> MAJOR = {{{0, false, 1},
                                                     {7, false, 1},
                                                     {5, false, 0.7},
                                                     {2, true, 0.7},
                                                     {9, true, 0.5},
                                                     {4, true, 0.3}}};
    static constexpr std::array<Degree, 6> MINOR = {{{0, true, 1},
                                                     {7, false, 1},
                                                     {5, true, 0.7},
                                                     {2, true, 0.5},
                                                     {8, false, 0.5},
                                                     {3, false, 0.3}}};
    // The distance is taken upwards from the tonic: root 2 in a key on 7 gives -5, so 7, and with
    // a major third the weight is 1.
    const int interval = pitch_class(shape.root - key.tonic);
    for (const Degree& degree : key.minor ? MINOR : MAJOR) {
        if (degree.interval == interval && degree.minor_third == shape.minor_third) {
            return degree.weight;
        }
    }
    return 0;
}

// The evidence for `drive` at `moment` in `key`, with the next event (if any).
DriveEvidence weigh(const Drive& drive, const EventNotes& notes, double strongest, double weakest,
                    const std::optional<Key>& key, const Moment* next,
                    const EventNotes* next_notes) {
    const ChordShape& shape = drive.shape;
    DriveEvidence evidence;
    evidence.chord = *drive.name;
    const int tones = tone_count(shape.mask);
    if (key) {
        // The share of the chord's own tones that lie in the scale: tones 2, 6, 9 and 0 in the
        // major key on 0 give 3 / 4 = 0.75, as 6 is outside.
        evidence.key_fit = static_cast<double>(tone_count(
                               static_cast<PitchClassMask>(shape.mask & scale_mask(*key)))) /
                           tones;
    }
    if (shape.dominant && next != nullptr) {
        const int target = pitch_class(shape.root + 5);
        // Any drive on the target counts here, whatever its quality, whereas cadence_at asks for
        // an unmarked triad. The target in the bass alone is half a resolution.
        if (holds_root(*next, target, false)) {
            evidence.resolution = 1;
        } else if (next_notes != nullptr && next_notes->bass == target) {
            evidence.resolution = 0.5;
        }
    }
    if (notes.bass >= 0) {
        evidence.bass = notes.bass == shape.root ? 1 : has_tone(shape.mask, notes.bass) ? 0.5 : 0;
    }
    const double total = notes.total();
    if (total > 0) {
        double inside = 0;
        for (int pc = 0; pc < 12; ++pc) {
            inside += has_tone(shape.mask, pc) ? notes.weight[static_cast<std::size_t>(pc)] : 0;
        }
        evidence.coverage = inside / total;
    }
    if (key) {
        evidence.degree = degree_weight(shape, *key);
    }
    // Scaled within the event: scores 2, 4 and 6 give 0, 0.5 and 1. With a single drive or equal
    // scores the range is zero, and each gets 1.
    evidence.strength = strongest > weakest ? (drive.score - weakest) / (strongest - weakest) : 1;
    evidence.total = KEY_FIT_WEIGHT * evidence.key_fit + RESOLUTION_WEIGHT * evidence.resolution +
                     BASS_WEIGHT * evidence.bass + COVERAGE_WEIGHT * evidence.coverage +
                     STRENGTH_WEIGHT * evidence.strength + DEGREE_WEIGHT * evidence.degree;
    const bool on_dominant = key && shape.root == pitch_class(key->tonic + 7);
    // The 0.5 for a bass does not escape the cost. A dominant on 2 in the major key on 0, with key
    // fit 0.75, its root in the bass, and full coverage and strength, totals 0.75 + 0.6 + 2 + 0.3
    // = 3.65. Unresolved it drops to 0.65, below MIN_TOTAL; resolved it reaches 4.45.
    if (shape.dominant && !on_dominant && evidence.resolution < 1) {
        evidence.total -= UNCONFIRMED_DOMINANT_COST;
    }
    return evidence;
}

// The key a dominant is applied to: a fifth below its root, in the mode of the triad it
// resolves to, else of the key's own triad on that degree.
std::optional<Key> applied_key(const ChordShape& shape, const Key& key, const Moment* next) {
    if (!shape.dominant) {
        return std::nullopt;
    }
    const int target = pitch_class(shape.root + 5);
    if (target == key.tonic) {
        return std::nullopt;
    }
    if (next != nullptr) {
        for (const Drive& drive : next->drives) {
            if (drive.shape.triad && drive.shape.root == target && drive.shape.mark.empty()) {
                return Key{target, drive.shape.minor_third};
            }
        }
    }
    // The key's triad on the target: minor where its third (three semitones up) is a
    // tone of the scale and the major third is not.
    const PitchClassMask scale = scale_mask(key);
    // In the major key on 0, target 2 has 5 but not 6 in the scale and becomes minor. In the minor
    // key on 0, target 7 has both 10 and 11, and the major third wins.
    const bool minor = !has_tone(scale, target + 4) && has_tone(scale, target + 3);
    return Key{target, minor};
}

// The strength `strengths` give the drive's quality; 0 for one they do not list.
double base_strength(std::string_view chord, const StrengthMap& strengths) {
    const std::optional<ChordNameParts> parts = split_chord_name(chord);
    const auto entry = std::find_if(strengths.begin(), strengths.end(), [&](const auto& entry) {
        return parts && entry.first == parts->quality;
    });
    return entry == strengths.end() ? 0 : entry->second;
}

} // namespace

const EventFunction* FunctionalReading::find(const EventKey& event) const {
    // The binary search needs `events` sorted by event key. It stops at the first entry not less
    // than `event`, so the equality test below tells a hit from the next larger key. The pointer
    // returned refers into `events`.
    const auto found = std::lower_bound(
        events.begin(), events.end(), event,
        [](const EventFunction& function, const EventKey& key) { return function.event < key; });
    return found != events.end() && found->event == event ? &*found : nullptr;
}

std::string function_summary(const EventFunction& function) {
    if (!function.key) {
        return "no key";
    }
    const std::string in = " in " + key_name(*function.key);
    // A key without a numeral is what read_functions leaves when no drive reached the threshold or
    // the chosen chord could not be spelled.
    return function.numeral.empty() ? "no function" + in : function.numeral + in;
}

std::optional<Key> main_key(const FunctionalReading& reading) {
    // Indexed by tonic and mode: the count of events and where the key was met first.
    constexpr std::size_t KEYS = 24;
    std::array<std::size_t, KEYS> counts{};
    std::array<std::size_t, KEYS> first_met{};
    std::optional<Key> best;
    std::size_t best_index = 0;
    for (std::size_t e = 0; e < reading.events.size(); ++e) {
        const std::optional<Key>& key = reading.events[e].key;
        if (!key) {
            continue;
        }
        // Major keys take slots 0 to 11 and minor ones 12 to 23, which requires a tonic from 0 to
        // 11.
        const auto index = static_cast<std::size_t>(key->tonic + (key->minor ? 12 : 0));
        if (counts[index]++ == 0) {
            first_met[index] = e;
        }
        // Ties go to the key met first: for keys A, B, B, A the lead passes to B at the third
        // event and back to A at the fourth, with 2 each.
        if (!best || counts[index] > counts[best_index] ||
            (counts[index] == counts[best_index] && first_met[index] < first_met[best_index])) {
            best = key;
            best_index = index;
        }
    }
    return best;
}

FunctionalReading read_functions(const Score& score, const EventMap& events,
                                 const EventOnsets& onsets,
                                 const std::optional<StrengthMap>& strength_map) {
    FunctionalReading reading;
    reading.events.reserve(events.size());
    std::vector<const EventRecord*> records;
    records.reserve(events.size());
    // Events without an onset get an entry too, but nothing beyond their event key is filled in.
    // `records` runs parallel to `reading.events`.
    for (const auto& [key, record] : events) {
        EventFunction function;
        function.event = key;
        reading.events.push_back(std::move(function));
        records.push_back(&record);
    }
    const StrengthMap& strengths =
        strength_map && !strength_map->empty() ? *strength_map : DEFAULT_STRENGTH_MAP();
    std::vector<Moment> moments;
    std::vector<Rational> times;
    {
        std::size_t index = 0;
        std::vector<std::pair<Rational, std::size_t>> timed;
        for (const auto& [key, record] : events) {
            const auto onset = onsets.find(key);
            if (onset != onsets.end()) {
                timed.emplace_back(onset->second, index);
            }
            // Counts events without an onset as well, or the indexes would stop matching `records`
            // and `reading.events`.
            ++index;
        }
        std::stable_sort(timed.begin(), timed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [time, event] : timed) {
            // Comparing with the last time alone relies on the sort. Onsets 0, 1, 1, 2 give the
            // times 0, 1, 2 and the note slots 0, 1, 1, 2; the stable sort keeps the two events at
            // 1 in map order.
            if (times.empty() || times.back() != time) {
                times.push_back(time);
            }
            Moment moment;
            moment.index = event;
            moment.drives.reserve(records[event]->chords.size());
            moment.notes = times.size() - 1;
            for (const std::string& chord : records[event]->chords) {
                // Names without a shape are dropped, so a moment may have fewer drives than its
                // record has chords, or none.
                if (std::optional<ChordShape> shape = tonality::chord_shape(chord)) {
                    moment.drives.push_back({&chord, *shape, base_strength(chord, strengths)});
                }
            }
            moments.push_back(std::move(moment));
        }
    }
    if (moments.empty()) {
        return reading;
    }
    const std::vector<EventNotes> notes = tonality::event_notes(score, times);
    // The key finding runs over the distinct onsets; a cadence confirms its key at both
    // the dominant and its resolution.
    std::vector<std::optional<Key>> cadences(times.size());
    // Neighbours are moments, not onsets, so two events at one onset are tested as a pair too.
    // Where a resolution is itself a dominant that resolves, the later cadence overwrites the key
    // in its slot.
    for (std::size_t i = 0; i + 1 < moments.size(); ++i) {
        if (std::optional<Key> cadence = cadence_at(moments[i], moments[i + 1])) {
            cadences[moments[i].notes] = cadence;
            cadences[moments[i + 1].notes] = cadence;
        }
    }
    const tonality::FoundKeys keys = tonality::find_keys(notes, cadences);
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const Moment& moment = moments[i];
        const Moment* next = i + 1 < moments.size() ? &moments[i + 1] : nullptr;
        const EventNotes& here = notes[moment.notes];
        EventFunction& function = reading.events[moment.index];
        function.key = keys.keys[moment.notes];
        function.key_evidence = keys.evidence[moment.notes];
        double strongest = 0;
        double weakest = 0;
        for (std::size_t d = 0; d < moment.drives.size(); ++d) {
            strongest =
                d == 0 ? moment.drives[d].score : std::max(strongest, moment.drives[d].score);
            weakest = d == 0 ? moment.drives[d].score : std::min(weakest, moment.drives[d].score);
        }
        const Drive* chosen = nullptr;
        double best = MIN_TOTAL;
        for (const Drive& drive : moment.drives) {
            DriveEvidence evidence = weigh(drive, here, strongest, weakest, function.key, next,
                                           next != nullptr ? &notes[next->notes] : nullptr);
            // A total of exactly 1.5 is enough for the first drive chosen; later ones must be
            // strictly better, so the earlier drive wins a tie.
            if (evidence.total >= best && (chosen == nullptr || evidence.total > best)) {
                best = evidence.total;
                chosen = &drive;
            }
            function.drives.push_back(std::move(evidence));
        }
        // The key and the evidence of the rejected drives stay in the reading even when no chord
        // is confirmed.
        if (chosen == nullptr || !function.key) {
            continue;
        }
        function.function_chord = *chosen->name;
        function.applied_key = applied_key(chosen->shape, *function.key, next);
        // Without a bass note the chord is taken to stand on its root.
        const int bass = here.bass >= 0 ? here.bass : chosen->shape.root;
        // If no numeral can be spelled, the chord and applied key set above remain and the numeral
        // stays empty.
        if (std::optional<NumeralSpelling> spelling =
                roman_numeral(*chosen->name, bass, *function.key, function.applied_key)) {
            function.numeral = spelling->numeral;
            function.numeral_root = spelling->root;
        }
    }
    return reading;
}

} // namespace tonvale
