#include "analysis/internal/event_post_processing.hpp"

#include "harmony/chord_recognition.hpp"
#include "harmony/note_table.hpp"
#include "harmony/strength_map.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace tonvale {
namespace {

constexpr int UNRANKED = 999;

// A root name as a number: its place in the note table (each name has one).
int root_key(std::string_view root) {
    for (std::size_t i = 0; i < NOTE_TO_SEMITONE.size(); ++i) {
        if (NOTE_TO_SEMITONE[i].first == root) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A chord kept for its root. The name points into the raw events or the chord
// vocabulary, which outlive the post-processing.
struct RootChord {
    int root = -1; // root_key of the root's name
    const std::string* name = nullptr;
    int root_pitch_class = 0;
    int priority = UNRANKED;              // smaller is stronger
    const ChordTemplate* chord = nullptr; // nullptr for a quality without a template
};

// An event's chords, one per root, ascending by root key.
class ChordsByRoot {
public:
    // Keeps `chord` for its root unless the chord already there is at least as strong.
    void offer(const RootChord& chord) {
        auto it =
            std::lower_bound(entries_.begin(), entries_.end(), chord.root,
                             [](const RootChord& entry, int root) { return entry.root < root; });
        if (it == entries_.end() || it->root != chord.root) {
            entries_.insert(it, chord);
        } else if (chord.priority < it->priority) {
            *it = chord;
        }
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    std::vector<RootChord>::const_iterator begin() const { return entries_.begin(); }
    std::vector<RootChord>::const_iterator end() const { return entries_.end(); }

    // The same chord names (and so the same roots). A vocabulary name has one copy, so
    // the same address settles most comparisons.
    friend bool operator==(const ChordsByRoot& a, const ChordsByRoot& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const RootChord& x, const RootChord& y) {
                              return x.name == y.name || *x.name == *y.name;
                          });
    }

private:
    std::vector<RootChord> entries_;
};

// One event while post-processing works on it.
struct Row {
    const EventKey* key = nullptr; // a key of the raw events
    ChordsByRoot chords_by_root;
    NameSet basses;
    PitchClassMask notes = 0;
    std::uint32_t origin = 0; // its place among the raw events
    PitchSet pitches;
};

class PriorityRanks {
public:
    // Views into `priority_list`, which outlives the ranks.
    explicit PriorityRanks(const std::vector<std::string>& priority_list) {
        for (std::size_t i = 0; i < priority_list.size(); ++i) {
            ranks_.try_emplace(priority_list[i], static_cast<int>(i));
        }
        const std::vector<ChordTemplate>& templates = CHORDS();
        template_ranks_.reserve(templates.size());
        for (const ChordTemplate& chord : templates) {
            template_ranks_.push_back(of(chord.quality));
        }
    }

    int of(std::string_view quality) const {
        auto it = ranks_.find(quality);
        return it == ranks_.end() ? UNRANKED : it->second;
    }
    int of(const ChordTemplate& chord) const { return template_ranks_[&chord - CHORDS().data()]; }

private:
    std::unordered_map<std::string_view, int> ranks_;
    std::vector<int> template_ranks_; // by template, in table order
};

RootChord root_chord(NameSet::const_iterator name, const PriorityRanks& ranks) {
    if (const SpelledChord* spelled = name.spelled_entry()) {
        static const std::array<int, 12> sharp_root_keys = [] {
            std::array<int, 12> keys{};
            for (int pc = 0; pc < 12; ++pc) {
                keys[pc] = root_key(semitone_to_note(pc));
            }
            return keys;
        }();
        return {sharp_root_keys[spelled->root_pitch_class], &*name, spelled->root_pitch_class,
                ranks.of(*spelled->chord), spelled->chord};
    }
    if (auto parts = split_chord_name(*name)) {
        return {root_key(parts->root), &*name, parts->root_pitch_class, ranks.of(parts->quality),
                find_template(parts->quality)};
    }
    return {};
}

// Step 1: per root the chord with the smallest priority; the first met wins a tie.
// Names without a root are dropped.
std::vector<Row> one_chord_per_root(WorkingEventMap& raw_events, const PriorityRanks& ranks) {
    std::vector<Row> rows;
    rows.reserve(raw_events.size());
    for (auto& [key, event] : raw_events) {
        Row row{&key,
                {},
                std::move(event.basses),
                event.event_notes,
                static_cast<std::uint32_t>(rows.size()),
                event.event_pitches};
        for (auto name = event.chords.begin(); name != event.chords.end(); ++name) {
            // Names without a root are dropped.
            if (const RootChord chord = root_chord(name, ranks); chord.name != nullptr) {
                row.chords_by_root.offer(chord);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void absorb(Row& into, const Row& other) {
    into.basses.insert(other.basses);
    into.notes |= other.notes;
    into.pitches |= other.pitches;
}

// What became of each raw event, by origin: kept, dropped, or folded into the row of
// another origin (always an earlier one). Followed only for the provenance.
class Fates {
public:
    static constexpr std::uint32_t KEPT = UINT32_MAX;
    static constexpr std::uint32_t DROPPED = UINT32_MAX - 1;

    explicit Fates(std::size_t rows) : into_(rows, KEPT) {}

    void folded(const Row& row, const Row& into) { into_[row.origin] = into.origin; }
    void dropped(const Row& row) { into_[row.origin] = DROPPED; }

    // The origin of the final row that holds raw event `origin`'s notes, or DROPPED.
    std::uint32_t final_of(std::uint32_t origin) {
        std::uint32_t& into = into_[origin];
        if (into != KEPT && into != DROPPED) {
            into = final_of(into);
        }
        return into == KEPT ? origin : into;
    }

private:
    std::vector<std::uint32_t> into_;
};

// Whether a step that takes a row off keeps its notes in the row before it.
enum class Taken { Dropped, Folded };

// Steps 2 to 4 share one walk: each row is either taken off into the last row kept so
// far (`fold` returns true) or kept itself. Compacts `rows` in place.
template <typename Fold>
void fold_rows(std::vector<Row>& rows, Fold fold, Taken taken, Fates* fates) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (kept > 0 && fold(rows[kept - 1], rows[i])) {
            if (fates != nullptr) {
                taken == Taken::Dropped ? fates->dropped(rows[i])
                                        : fates->folded(rows[i], rows[kept - 1]);
            }
            continue;
        }
        if (kept != i) {
            rows[kept] = std::move(rows[i]);
        }
        ++kept;
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
}

// Step 2: a row whose single root repeats the single root of the row kept before it goes.
bool repeats_single_root(const Row& last, const Row& row) {
    return last.chords_by_root.size() == 1 && row.chords_by_root.size() == 1 &&
           last.chords_by_root.begin()->root == row.chords_by_root.begin()->root;
}

// Step 3: a row with the same non-empty chords as the row that opened the run joins it.
bool join_identical(Row& last, Row& row) {
    if (row.chords_by_root.empty() || !(row.chords_by_root == last.chords_by_root)) {
        return false;
    }
    last.chords_by_root = std::move(row.chords_by_root);
    absorb(last, row);
    return true;
}

struct Overlap {
    std::size_t common = 0;
    std::size_t all = 0;
};

Overlap root_overlap(const ChordsByRoot& a, const ChordsByRoot& b) {
    Overlap result{0, a.size() + b.size()};
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end()) {
        if (x->root < y->root) {
            ++x;
        } else if (y->root < x->root) {
            ++y;
        } else {
            ++result.common;
            ++x;
            ++y;
        }
    }
    result.all -= result.common;
    return result;
}

bool similar(const Row& previous, const Row& current, const AnalysisOptions& options) {
    const Overlap roots = root_overlap(previous.chords_by_root, current.chords_by_root);
    const std::size_t common_basses = previous.basses.common(current.basses);
    const Overlap basses{common_basses,
                         previous.basses.size() + current.basses.size() - common_basses};
    const double root_share = static_cast<double>(roots.common) / static_cast<double>(roots.all);
    const auto root_difference = static_cast<long long>(roots.all - roots.common);
    const double bass_share =
        basses.all == 0 ? 0.0
                        : static_cast<double>(basses.common) / static_cast<double>(basses.all);
    const bool previous_within_current = roots.common == previous.chords_by_root.size();
    if (std::abs(previous.key->bar - current.key->bar) > options.merge_bar_distance) {
        return false;
    }
    return root_share >= options.merge_jaccard_threshold ||
           (root_difference <= options.merge_diff_max &&
            bass_share >= options.merge_bass_overlap) ||
           (previous_within_current && bass_share >= options.merge_bass_overlap * 0.6);
}

void merge_into(Row& previous, const Row& current) {
    for (const RootChord& chord : current.chords_by_root) {
        previous.chords_by_root.offer(chord);
    }
    absorb(previous, current);
}

// Step 4: a row merges into the last kept row (itself perhaps a merged group) when they
// are close enough in bars and alike in roots or basses; two non-drive rows never merge.
bool collapse_similar(Row& last, const Row& row, const AnalysisOptions& options) {
    if ((last.chords_by_root.empty() && row.chords_by_root.empty()) ||
        !similar(last, row, options)) {
        return false;
    }
    merge_into(last, row);
    return true;
}

// Basses by pitch class, C first; names outside the note table last; names of one pitch
// class in name order. An insertion sort: an event has a handful.
std::vector<std::string> sorted_basses(const NameSet& basses) {
    std::vector<std::string> sorted;
    std::vector<int> ranks;
    sorted.reserve(basses.size());
    ranks.reserve(basses.size());
    for (auto name = basses.begin(); name != basses.end(); ++name) {
        const SpelledChord* spelled = name.spelled_entry();
        // A spelled bass name is a root alone.
        const int rank = spelled ? spelled->root_pitch_class : note_to_semitone(*name).value_or(12);
        std::size_t at = sorted.size();
        while (at > 0 && ranks[at - 1] > rank) {
            --at;
        }
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), *name);
        ranks.insert(ranks.begin() + static_cast<std::ptrdiff_t>(at), rank);
    }
    return sorted;
}

EventMap final_records(const std::vector<Row>& rows) {
    EventMap final_events;
    final_events.reserve(rows.size());
    for (const Row& row : rows) {
        EventRecord record;
        record.basses = sorted_basses(row.basses);
        for (const RootChord& chord : row.chords_by_root) {
            // The root count of _count_root_in_pitches, taken on the compact pitch set
            // instead of copying it into a tree per event.
            const int root_count = row.pitches.count_pitch_class(chord.root_pitch_class);
            record.chords.insert(*chord.name);
            const bool clean = chord.chord != nullptr &&
                               is_clean_stack(chord.root_pitch_class, *chord.chord, row.notes);
            record.chord_info.emplace(*chord.name, ChordInfo{clean, root_count});
        }
        final_events.emplace_hint(final_events.end(), *row.key, std::move(record));
    }
    return final_events;
}

// The notes of the raw events gathered under the final events' keys, each event's in
// ascending order without repeats.
EventProvenance final_provenance(const WorkingEventMap& raw_events, EventProvenance raw,
                                 Fates& fates) {
    std::vector<const EventKey*> keys;
    keys.reserve(raw_events.size());
    EventProvenance gathered;
    for (const auto& entry : raw_events) {
        const auto origin = static_cast<std::uint32_t>(keys.size());
        keys.push_back(&entry.first);
        const std::uint32_t into = fates.final_of(origin);
        if (into == Fates::DROPPED) {
            continue;
        }
        std::vector<NoteSource>& sources = gathered[*keys[into]];
        if (auto notes = raw.find(entry.first); notes != raw.end()) {
            sources.insert(sources.end(), notes->second.begin(), notes->second.end());
        }
    }
    for (auto& [key, sources] : gathered) {
        std::sort(sources.begin(), sources.end());
        sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    }
    return gathered;
}

} // namespace

EventMap process_working_events(WorkingEventMap raw_events, const AnalysisOptions& options,
                                const std::vector<std::string>& priority_list,
                                EventProvenance* provenance) {
    std::optional<Fates> fates;
    if (provenance != nullptr) {
        fates.emplace(raw_events.size());
    }
    Fates* followed = fates ? &*fates : nullptr;
    std::vector<Row> rows = one_chord_per_root(raw_events, PriorityRanks(priority_list));
    if (options.analysis_mode == AnalysisMode::Event) {
        fold_rows(rows, repeats_single_root, Taken::Dropped, followed);
        fold_rows(rows, join_identical, Taken::Folded, followed);
        if (options.collapse_similar_events) {
            fold_rows(
                rows,
                [&options](Row& last, const Row& row) {
                    return collapse_similar(last, row, options);
                },
                Taken::Folded, followed);
        }
    }
    if (provenance != nullptr) {
        *provenance = final_provenance(raw_events, std::move(*provenance), *fates);
    }
    return final_records(rows);
}

EventMap _process_detected_events(const RawEventMap& raw_events, const AnalysisOptions& options) {
    return process_working_events(to_working_event_map(raw_events), options,
                                  get_effective_priority_list(options.custom_strength_map));
}

} // namespace tonvale
