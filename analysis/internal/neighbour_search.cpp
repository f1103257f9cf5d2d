#include "analysis/internal/neighbour_search.hpp"

#include "analysis/internal/time_points.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <unordered_map>

namespace tonvale {
namespace {

int count(PitchClassMask mask) {
    return std::popcount(static_cast<unsigned>(mask));
}

// A neighbour move between two consecutive time points of a bar. Times are the notes'
// ranked time points.
struct Move {
    std::uint32_t current = 0;
    std::uint32_t next = 0;
    PitchClassMask test = 0;    // removed, added and retained pitch classes
    std::uint32_t span_end = 0; // the move's span, stretched while retained notes sound
    PitchClassMask passing = 0; // notes starting and ending inside [current, span_end]
};

// Bitwise OR over index ranges, with single entries switched on one at a time.
class OrTree {
public:
    void reset(std::size_t size) {
        size_ = size;
        nodes_.assign(2 * size, 0);
    }

    void add(std::size_t index, PitchClassMask mask) {
        for (index += size_, nodes_[index] |= mask; index > 1; index >>= 1) {
            nodes_[index >> 1] = nodes_[index] | nodes_[index ^ 1];
        }
    }

    PitchClassMask query(std::size_t first, std::size_t last) const {
        PitchClassMask result = 0;
        for (first += size_, last += size_; first < last; first >>= 1, last >>= 1) {
            if (first & 1) {
                result |= nodes_[first++];
            }
            if (last & 1) {
                result |= nodes_[--last];
            }
        }
        return result;
    }

private:
    std::size_t size_ = 0;
    std::vector<PitchClassMask> nodes_;
};

// Working storage of one bar, kept from bar to bar so that its memory is reused.
struct BarScratch {
    std::vector<const NoteEvent*> notes; // the bar's notes by start
    std::vector<std::uint32_t> points;
    std::vector<const NoteEvent*> notes_by_end;
    std::vector<Move> moves;
    std::vector<const NoteEvent*> by_start;
    std::vector<std::uint32_t> by_end;
    std::vector<Move*> by_span_end;
    OrTree tree;
};

bool has_length(const NoteEvent& note) {
    return note.start_point < note.end_point;
}

// The bar's moves: consecutive time points whose sounding pitch classes (notes with
// start <= t < end) differ by one pitch class in and one out, with two or more staying.
void find_moves(BarScratch& bar) {
    const auto& notes = bar.notes;
    auto& points = bar.points;
    points.clear();
    for (const NoteEvent* note : notes) {
        points.push_back(note->start_point);
        points.push_back(note->end_point);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    auto& by_end = bar.notes_by_end;
    by_end.assign(notes.begin(), notes.end());
    std::sort(by_end.begin(), by_end.end(),
              [](const NoteEvent* a, const NoteEvent* b) { return a->end_point < b->end_point; });

    // Per pitch class: how many notes sound, and the latest end of the notes started so
    // far, which for a sounding pitch class is the latest end of its sounding notes.
    std::array<int, 12> sounding{};
    std::array<std::uint32_t, 12> latest_end{};
    PitchClassMask state = 0;
    std::size_t next_start = 0;
    std::size_t next_end = 0;
    auto state_at = [&](std::uint32_t t) {
        for (; next_start < notes.size() && notes[next_start]->start_point <= t; ++next_start) {
            const NoteEvent& note = *notes[next_start];
            if (!has_length(note)) {
                continue;
            }
            state |= note.notes;
            for (unsigned classes = note.notes; classes != 0; classes &= classes - 1) {
                const int pc = std::countr_zero(classes);
                ++sounding[pc];
                latest_end[pc] = std::max(latest_end[pc], note.end_point);
            }
        }
        for (; next_end < by_end.size() && by_end[next_end]->end_point <= t; ++next_end) {
            const NoteEvent& note = *by_end[next_end];
            if (!has_length(note)) {
                continue;
            }
            for (unsigned classes = note.notes; classes != 0; classes &= classes - 1) {
                const int pc = std::countr_zero(classes);
                if (--sounding[pc] == 0) {
                    state &= static_cast<PitchClassMask>(~(1u << pc));
                }
            }
        }
        return state;
    };

    bar.moves.clear();
    if (points.empty()) {
        return;
    }
    PitchClassMask current = state_at(points.front());
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        // The held span is measured on the notes sounding at the current point.
        const std::array<std::uint32_t, 12> held_until = latest_end;
        const PitchClassMask next = state_at(points[j + 1]);
        const PitchClassMask added = next & ~current;
        const PitchClassMask removed = current & ~next;
        const PitchClassMask retained = current & next;
        if (count(current) >= 3 && count(next) >= 3 && count(added) == 1 && count(removed) == 1 &&
            count(retained) >= 2) {
            std::uint32_t span_end = points[j + 1];
            for (int pc = 0; pc < 12; ++pc) {
                if ((retained >> pc) & 1u) {
                    span_end = std::max(span_end, held_until[pc]);
                }
            }
            bar.moves.push_back({points[j], points[j + 1],
                                 static_cast<PitchClassMask>(added | removed | retained), span_end,
                                 0});
        }
        current = next;
    }
}

// Passing pitch classes of every move: notes with span start <= start < span end and
// span start < end <= span end. Answered offline, moves by span end, so that each note
// is switched on once (when its end falls inside the span) instead of rescanning the
// bar for every move.
void find_passing_notes(BarScratch& bar) {
    if (bar.moves.empty()) {
        return;
    }
    // Zero-length notes first among equal starts: such a note at the span start ends
    // there, so it falls outside the range and is left out.
    auto start_key = [](const NoteEvent* note) {
        return (std::uint64_t{note->start_point} << 1) | (has_length(*note) ? 1u : 0u);
    };
    auto& by_start = bar.by_start;
    by_start.assign(bar.notes.begin(), bar.notes.end());
    std::stable_sort(by_start.begin(), by_start.end(), [&](const NoteEvent* a, const NoteEvent* b) {
        return start_key(a) < start_key(b);
    });
    bar.tree.reset(by_start.size());
    auto& by_end = bar.by_end;
    by_end.clear();
    for (std::uint32_t i = 0; i < by_start.size(); ++i) {
        if (has_length(*by_start[i])) {
            by_end.push_back(i);
        } else {
            bar.tree.add(i, by_start[i]->notes); // ends where it starts, inside any span holding it
        }
    }
    std::stable_sort(by_end.begin(), by_end.end(), [&](std::uint32_t a, std::uint32_t b) {
        return by_start[a]->end_point < by_start[b]->end_point;
    });
    auto& by_span_end = bar.by_span_end;
    by_span_end.clear();
    for (Move& move : bar.moves) {
        by_span_end.push_back(&move);
    }
    std::stable_sort(by_span_end.begin(), by_span_end.end(),
                     [](const Move* a, const Move* b) { return a->span_end < b->span_end; });

    std::size_t switched_on = 0;
    for (Move* move : by_span_end) {
        for (; switched_on < by_end.size() &&
               by_start[by_end[switched_on]]->end_point <= move->span_end;
             ++switched_on) {
            bar.tree.add(by_end[switched_on], by_start[by_end[switched_on]]->notes);
        }
        auto first = std::lower_bound(
            by_start.begin(), by_start.end(), (std::uint64_t{move->current} << 1) | 1u,
            [&](const NoteEvent* note, std::uint64_t bound) { return start_key(note) < bound; });
        auto last = std::lower_bound(
            by_start.begin(), by_start.end(), move->span_end,
            [](const NoteEvent* note, std::uint32_t bound) { return note->start_point < bound; });
        if (first < last) {
            move->passing = bar.tree.query(first - by_start.begin(), last - by_start.begin());
        }
    }
}

// Appends the notes filed under `from` to those under `to`, and files none under `from`.
void move_sources(EventProvenance& provenance, const EventKey& from, const EventKey& to) {
    auto source = provenance.find(from);
    if (source == provenance.end()) {
        return;
    }
    std::vector<NoteSource>& into = provenance[to];
    into.insert(into.end(), source->second.begin(), source->second.end());
    provenance.erase(source);
}

// The notes behind a move's pitch classes: the bar's notes that sound at either of its
// moments and, when the passing notes count, the passing notes.
void add_move_sources(const BarScratch& bar, const Move& move, bool with_passing,
                      const Rational& time, std::vector<NoteSource>& sources) {
    for (const NoteEvent* note : bar.notes) {
        const std::uint32_t start = note->start_point;
        const std::uint32_t end = note->end_point;
        const bool sounds = has_length(*note) && ((start <= move.current && move.current < end) ||
                                                  (start <= move.next && move.next < end));
        const bool passes =
            (move.current < start || (start == move.current && has_length(*note))) &&
            start < move.span_end && (!has_length(*note) || end <= move.span_end);
        if (sounds || (with_passing && passes)) {
            note->pitches.for_each([&](int pitch) {
                sources.push_back({note->element, pitch, FoundBy::NeighbourNote, time});
            });
        }
    }
}

// Completion keys per foundation key, both in insertion order.
class Bindings {
public:
    void add(const EventKey& foundation, const EventKey& completion) {
        auto [it, inserted] = index_.try_emplace(foundation, entries_.size());
        if (inserted) {
            entries_.push_back({foundation, {}});
        }
        if (!(completion == foundation)) {
            entries_[it->second].second.push_back(completion);
        }
    }

    // Folds each completion event (and its notes, with `provenance`) into its foundation
    // event and deletes it. The deleted events leave the map together at the end, in one
    // pass; until then they count as gone.
    void bind(WorkingEventMap& events, EventProvenance* provenance) const {
        std::vector<bool> gone(events.size());
        auto find = [&events, &gone](const EventKey& key) {
            auto it = events.find(key);
            return it != events.end() && gone[static_cast<std::size_t>(it - events.begin())]
                       ? events.end()
                       : it;
        };
        for (const auto& [foundation, completions] : entries_) {
            auto target = find(foundation);
            if (target == events.end()) {
                continue;
            }
            for (const EventKey& key : completions) {
                auto source = find(key);
                if (source == events.end()) {
                    continue;
                }
                WorkingEvent& into = target->second;
                into.chords.insert(source->second.chords);
                into.basses.insert(source->second.basses);
                into.event_notes |= source->second.event_notes;
                into.event_pitches |= source->second.event_pitches;
                gone[static_cast<std::size_t>(source - events.begin())] = true;
                if (provenance != nullptr) {
                    move_sources(*provenance, key, foundation);
                }
            }
        }
        std::size_t index = 0;
        events.erase_if([&gone, &index](const auto&) { return gone[index++]; });
    }

private:
    std::map<EventKey, std::size_t> index_;
    std::vector<std::pair<EventKey, std::vector<EventKey>>> entries_;
};

// Note indices grouped by the bar of their start: bars in order of first occurrence,
// notes in list order within a bar. `first[g]` .. `first[g + 1]` index group g.
struct BarGroups {
    std::vector<std::uint32_t> notes;
    std::vector<std::uint32_t> first;
};

BarGroups group_by_bar(const std::vector<NoteEvent>& note_events, const MetreIndex& metre) {
    std::vector<std::uint32_t> group_of(note_events.size());
    std::unordered_map<int, std::uint32_t> group_of_bar;
    int last_bar = 0;
    std::uint32_t last_group = 0;
    for (std::size_t i = 0; i < note_events.size(); ++i) {
        // Notes come by start, so a bar's notes mostly follow one another, and notes of
        // one time point share its bar.
        if (i > 0 && note_events[i].start_point == note_events[i - 1].start_point) {
            group_of[i] = last_group;
            continue;
        }
        const int bar = metre.bar_of(note_events[i].start.to_double());
        if (i == 0 || bar != last_bar) {
            last_bar = bar;
            last_group = group_of_bar.try_emplace(bar, group_of_bar.size()).first->second;
        }
        group_of[i] = last_group;
    }
    BarGroups groups;
    groups.first.assign(group_of_bar.size() + 1, 0);
    for (std::uint32_t group : group_of) {
        ++groups.first[group + 1];
    }
    for (std::size_t g = 0; g < group_of_bar.size(); ++g) {
        groups.first[g + 1] += groups.first[g];
    }
    groups.notes.resize(note_events.size());
    std::vector<std::uint32_t> next(groups.first.begin(), groups.first.end() - 1);
    for (std::uint32_t i = 0; i < group_of.size(); ++i) {
        groups.notes[next[group_of[i]]++] = i;
    }
    return groups;
}

} // namespace

void search_neighbour_notes(const std::vector<NoteEvent>& note_events,
                            const AnalysisContext& context, WorkingEventMap& events,
                            EventProvenance* provenance) {
    const MetreIndex& metre = context.metre();
    // Only the times of the points: their buckets of events are the scan's.
    const std::vector<Rational> times = point_times(note_events);
    const BarGroups groups = group_by_bar(note_events, metre);
    Bindings bindings;
    AddedEvents added(events);
    BarScratch bar;
    for (std::size_t g = 0; g + 1 < groups.first.size(); ++g) {
        bar.notes.clear();
        for (std::uint32_t k = groups.first[g]; k < groups.first[g + 1]; ++k) {
            bar.notes.push_back(&note_events[groups.notes[k]]);
        }
        auto earlier = [](const NoteEvent* a, const NoteEvent* b) {
            return a->start_point < b->start_point;
        };
        if (!std::is_sorted(bar.notes.begin(), bar.notes.end(), earlier)) {
            std::stable_sort(bar.notes.begin(), bar.notes.end(), earlier);
        }
        find_moves(bar);
        find_passing_notes(bar);
        for (const Move& move : bar.moves) {
            const PitchClassMask enhanced = move.test | move.passing;
            if (count(enhanced) < 4) {
                continue;
            }
            const NameSet* chords = &context.detect_chords(enhanced);
            PitchClassMask classes = enhanced;
            if (chords->empty()) {
                chords = &context.detect_chords(move.test);
                classes = move.test;
            }
            if (chords->empty()) {
                continue;
            }
            const Rational& time = times[move.current];
            const EventKey foundation = metre.bar_beat(time.to_double());
            bindings.add(foundation, metre.bar_beat(times[move.next].to_double()));
            WorkingEvent& event = added.at(foundation, time);
            event.chords.insert(*chords);
            event.event_notes |= classes;
            if (provenance != nullptr) {
                add_move_sources(bar, move, classes == enhanced, time, (*provenance)[foundation]);
            }
        }
    }
    added.merge();
    bindings.bind(events, provenance);
}

} // namespace tonvale
