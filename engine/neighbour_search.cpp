#include "engine/neighbour_search.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>

namespace tonvale {
namespace {

int count(PitchClassMask mask) {
    return std::popcount(static_cast<unsigned>(mask));
}

// A neighbour move between two consecutive time points of a bar.
struct Move {
    Rational current;
    Rational next;
    PitchClassMask test = 0;    // removed, added and retained pitch classes
    Rational span_end;          // the move's span, stretched while retained notes sound
    PitchClassMask passing = 0; // notes starting and ending inside [current, span_end]
};

// Bitwise OR over index ranges, with single entries switched on one at a time.
class OrTree {
public:
    explicit OrTree(std::size_t size) : size_(size), nodes_(2 * size, 0) {}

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
    std::size_t size_;
    std::vector<PitchClassMask> nodes_;
};

// The bar's moves: consecutive time points whose sounding pitch classes (notes with
// start <= t < end) differ by one pitch class in and one out, with two or more staying.
std::vector<Move> find_moves(const std::vector<const NoteEvent*>& notes) {
    std::vector<Rational> points;
    for (const NoteEvent* note : notes) {
        points.push_back(note->start);
        points.push_back(note->end);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    // Only notes of positive length ever sound; `notes` is already ordered by start.
    std::vector<const NoteEvent*> by_end;
    for (const NoteEvent* note : notes) {
        if (note->start < note->end) {
            by_end.push_back(note);
        }
    }
    std::stable_sort(by_end.begin(), by_end.end(),
                     [](const auto* a, const auto* b) { return a->end < b->end; });

    std::array<int, 12> sounding{};
    std::array<std::multiset<Rational>, 12> ends; // ends of the sounding notes, per pitch class
    auto update = [&](const NoteEvent& note, int step) {
        for (int pc = 0; pc < 12; ++pc) {
            if ((note.notes >> pc) & 1u) {
                sounding[pc] += step;
                if (step > 0) {
                    ends[pc].insert(note.end);
                } else {
                    ends[pc].erase(ends[pc].find(note.end));
                }
            }
        }
    };
    std::size_t next_start = 0;
    std::size_t next_end = 0;
    auto state_at = [&](const Rational& t) {
        for (; next_start < notes.size() && notes[next_start]->start <= t; ++next_start) {
            if (notes[next_start]->start < notes[next_start]->end) {
                update(*notes[next_start], +1);
            }
        }
        for (; next_end < by_end.size() && by_end[next_end]->end <= t; ++next_end) {
            update(*by_end[next_end], -1);
        }
        PitchClassMask state = 0;
        for (int pc = 0; pc < 12; ++pc) {
            state |= sounding[pc] > 0 ? static_cast<PitchClassMask>(1u << pc) : 0;
        }
        return state;
    };

    std::vector<Move> moves;
    if (points.empty()) {
        return moves;
    }
    PitchClassMask current = state_at(points.front());
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        // The held span is measured on the notes sounding at the current point.
        std::array<Rational, 12> latest_end;
        for (int pc = 0; pc < 12; ++pc) {
            latest_end[pc] = ends[pc].empty() ? points[j] : *ends[pc].rbegin();
        }
        const PitchClassMask next = state_at(points[j + 1]);
        const PitchClassMask added = next & ~current;
        const PitchClassMask removed = current & ~next;
        const PitchClassMask retained = current & next;
        if (count(current) >= 3 && count(next) >= 3 && count(added) == 1 && count(removed) == 1 &&
            count(retained) >= 2) {
            Rational span_end = points[j + 1];
            for (int pc = 0; pc < 12; ++pc) {
                if ((retained >> pc) & 1u) {
                    span_end = std::max(span_end, latest_end[pc]);
                }
            }
            moves.push_back({points[j], points[j + 1],
                             static_cast<PitchClassMask>(added | removed | retained), span_end, 0});
        }
        current = next;
    }
    return moves;
}

// Passing pitch classes of every move: notes with span start <= start < span end and
// span start < end <= span end. Answered offline, moves by span end, so that each note
// is switched on once (when its end falls inside the span) instead of rescanning the
// bar for every move.
void find_passing_notes(const std::vector<const NoteEvent*>& notes, std::vector<Move>& moves) {
    if (moves.empty()) {
        return;
    }
    // Zero-length notes first among equal starts: such a note at the span start ends
    // there, so it falls outside the range and is left out.
    std::vector<const NoteEvent*> by_start = notes;
    auto earlier = [](const NoteEvent* a, const NoteEvent* b) {
        return std::make_pair(a->start, a->start < a->end) <
               std::make_pair(b->start, b->start < b->end);
    };
    std::stable_sort(by_start.begin(), by_start.end(), earlier);
    OrTree tree(by_start.size());
    std::vector<std::size_t> by_end;
    for (std::size_t i = 0; i < by_start.size(); ++i) {
        if (by_start[i]->start < by_start[i]->end) {
            by_end.push_back(i);
        } else {
            tree.add(i, by_start[i]->notes); // ends where it starts, inside any span holding it
        }
    }
    std::stable_sort(by_end.begin(), by_end.end(), [&](std::size_t a, std::size_t b) {
        return by_start[a]->end < by_start[b]->end;
    });
    std::vector<Move*> by_span_end;
    for (Move& move : moves) {
        by_span_end.push_back(&move);
    }
    std::stable_sort(by_span_end.begin(), by_span_end.end(),
                     [](const Move* a, const Move* b) { return a->span_end < b->span_end; });

    std::size_t switched_on = 0;
    for (Move* move : by_span_end) {
        for (; switched_on < by_end.size() && by_start[by_end[switched_on]]->end <= move->span_end;
             ++switched_on) {
            tree.add(by_end[switched_on], by_start[by_end[switched_on]]->notes);
        }
        auto start_key = [](const NoteEvent* note) {
            return std::make_pair(note->start, note->start < note->end);
        };
        auto first = std::lower_bound(
            by_start.begin(), by_start.end(), std::make_pair(move->current, true),
            [&](const NoteEvent* note, const auto& bound) { return start_key(note) < bound; });
        auto last = std::lower_bound(
            by_start.begin(), by_start.end(), move->span_end,
            [](const NoteEvent* note, const Rational& bound) { return note->start < bound; });
        if (first < last) {
            move->passing = tree.query(first - by_start.begin(), last - by_start.begin());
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

    // Folds each completion event into its foundation event and deletes it.
    void bind(WorkingEventMap& events) const {
        for (const auto& [foundation, completions] : entries_) {
            auto target = events.find(foundation);
            if (target == events.end()) {
                continue;
            }
            for (const EventKey& key : completions) {
                auto source = events.find(key);
                if (source == events.end()) {
                    continue;
                }
                WorkingEvent& into = target->second;
                into.chords.insert(source->second.chords.begin(), source->second.chords.end());
                into.basses.insert(source->second.basses.begin(), source->second.basses.end());
                into.event_notes |= source->second.event_notes;
                into.event_pitches |= source->second.event_pitches;
                events.erase(source);
            }
        }
    }

private:
    std::map<EventKey, std::size_t> index_;
    std::vector<std::pair<EventKey, std::vector<EventKey>>> entries_;
};

std::vector<std::vector<const NoteEvent*>> group_by_bar(const std::vector<NoteEvent>& note_events,
                                                        const MetreIndex& metre) {
    std::vector<std::vector<const NoteEvent*>> bars;
    std::unordered_map<int, std::size_t> bar_index;
    for (const NoteEvent& note : note_events) {
        int bar = metre.bar_beat(note.start.to_double()).bar;
        auto [it, inserted] = bar_index.try_emplace(bar, bars.size());
        if (inserted) {
            bars.emplace_back();
        }
        bars[it->second].push_back(&note);
    }
    for (auto& notes : bars) {
        std::stable_sort(notes.begin(), notes.end(),
                         [](const auto* a, const auto* b) { return a->start < b->start; });
    }
    return bars;
}

} // namespace

void search_neighbour_notes(const std::vector<NoteEvent>& note_events,
                            const AnalysisContext& context, WorkingEventMap& events) {
    const MetreIndex& metre = context.metre();
    Bindings bindings;
    for (const auto& notes : group_by_bar(note_events, metre)) {
        std::vector<Move> moves = find_moves(notes);
        find_passing_notes(notes, moves);
        for (const Move& move : moves) {
            const PitchClassMask enhanced = move.test | move.passing;
            if (count(enhanced) < 4) {
                continue;
            }
            std::vector<std::string> chords = context.detect_chords(enhanced);
            PitchClassMask classes = enhanced;
            if (chords.empty()) {
                chords = context.detect_chords(move.test);
                classes = move.test;
            }
            if (chords.empty()) {
                continue;
            }
            const EventKey foundation = metre.bar_beat(move.current.to_double());
            bindings.add(foundation, metre.bar_beat(move.next.to_double()));
            WorkingEvent& event = events[foundation];
            event.chords.insert(chords.begin(), chords.end());
            event.event_notes |= classes;
        }
    }
    bindings.bind(events);
}

} // namespace tonvale
