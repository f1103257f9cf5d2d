#include "annotate/internal/harmony_placement.hpp"

#include "score/printed_position.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tonvale {
namespace {

// The note starts of one measure in time order (at one time notes before rests, else in
// document order), each given to one onset at most. Taken starts are skipped in amortised
// constant time: right_[i] leads to the first free start at or after start i, and left_[j]
// to the slot of the last free one before start j (slot k stands for start k - 1, slot 0
// for none).
class NoteStarts {
public:
    explicit NoteStarts(const MeasureLayout& measure) {
        for (const InsertionPoint& point : measure.points) {
            if (point.note_starts) {
                starts_.push_back(&point);
            }
        }
        // At one time a note before a rest: a rest that fills a measure is one that
        // musicxml2ly holds its harmonies over, to the next note.
        std::stable_sort(starts_.begin(), starts_.end(),
                         [](const InsertionPoint* a, const InsertionPoint* b) {
                             return a->position < b->position ||
                                    (a->position == b->position && !a->rest && b->rest);
                         });
        // right_[size()] is "none" after the last start.
        left_.resize(starts_.size() + 1);
        right_.resize(starts_.size() + 1);
        std::iota(left_.begin(), left_.end(), 0);
        std::iota(right_.begin(), right_.end(), 0);
    }

    bool empty() const { return starts_.empty(); }

    // The first free start at `position`, taken; null when none is free there.
    const InsertionPoint* take_at(const Rational& position) {
        const std::size_t first = lower_bound(position);
        const std::size_t free = free_right(first);
        if (free == starts_.size() || starts_[free]->position != position) {
            return nullptr;
        }
        take(free);
        return starts_[free];
    }

    // The free start nearest to `position` (the earlier of two as near), taken; null when
    // every start is taken.
    const InsertionPoint* take_nearest(const Rational& position) {
        const std::size_t at = lower_bound(position);
        const std::size_t after = free_right(at);
        const std::size_t before_plus_one = free_left(at);
        const bool has_after = after < starts_.size();
        const bool has_before = before_plus_one > 0;
        if (!has_after && !has_before) {
            return nullptr;
        }
        const std::size_t chosen =
            !has_after || (has_before && position - starts_[before_plus_one - 1]->position <=
                                             starts_[after]->position - position)
                ? before_plus_one - 1
                : after;
        take(chosen);
        return starts_[chosen];
    }

    // The start sounding at `position`: the last at or before it, else the first.
    const InsertionPoint* sounding_at(const Rational& position) const {
        const std::size_t at = upper_bound(position);
        return starts_[at == 0 ? 0 : at - 1];
    }

private:
    std::size_t lower_bound(const Rational& position) const {
        return static_cast<std::size_t>(
            std::lower_bound(starts_.begin(), starts_.end(), position,
                             [](const InsertionPoint* point, const Rational& value) {
                                 return point->position < value;
                             }) -
            starts_.begin());
    }
    std::size_t upper_bound(const Rational& position) const {
        return static_cast<std::size_t>(
            std::upper_bound(starts_.begin(), starts_.end(), position,
                             [](const Rational& value, const InsertionPoint* point) {
                                 return value < point->position;
                             }) -
            starts_.begin());
    }
    // The first free start at or after i (size() for none).
    std::size_t free_right(std::size_t i) {
        std::size_t root = i;
        while (right_[root] != root) {
            root = right_[root];
        }
        while (right_[i] != root) {
            i = std::exchange(right_[i], root);
        }
        return root;
    }
    // One more than the last free start before i (0 for none).
    std::size_t free_left(std::size_t i) {
        std::size_t root = i;
        while (left_[root] != root) {
            root = left_[root];
        }
        while (left_[i] != root) {
            i = std::exchange(left_[i], root);
        }
        return root;
    }
    void take(std::size_t i) {
        right_[i] = i + 1;
        left_[i + 1] = i;
    }

    std::vector<const InsertionPoint*> starts_;
    std::vector<std::size_t> left_;
    std::vector<std::size_t> right_;
};

Placement placed(const InsertionPoint& point, const Rational& local) {
    if (point.note_starts && point.position == local) {
        return {point.byte, std::nullopt};
    }
    return {point.byte, (local - point.position) * point.divisions};
}

// The last place at or before `local` (the measure's first place is at its start).
const InsertionPoint& nearest_place(const MeasureLayout& measure, const Rational& local) {
    const InsertionPoint* nearest = &measure.points.front();
    for (const InsertionPoint& point : measure.points) {
        if (point.position <= local && nearest->position < point.position) {
            nearest = &point;
        }
    }
    return *nearest;
}

} // namespace

std::vector<Placement> place_onsets(const PartLayout& part,
                                    const std::vector<MeasureMark>& measures,
                                    const std::vector<Rational>& onsets) {
    std::vector<Placement> placements(onsets.size());
    std::size_t begin = 0;
    while (begin < onsets.size()) {
        // The last measure starting at or before the onset: an onset past the part's end
        // (the final release of a held chord) stays in its last measure.
        const std::size_t index = measure_index_at(measures, onsets[begin]).value_or(0);
        std::size_t end = begin + 1;
        while (end < onsets.size() &&
               measure_index_at(measures, onsets[end]).value_or(0) == index) {
            ++end;
        }
        const MeasureLayout& measure = part.measures[index];
        const Rational& start = measures[index].offset;
        NoteStarts starts(measure);
        // Onsets with a note of their own first, so that the others take only what is left.
        std::vector<bool> done(end - begin, false);
        for (std::size_t i = begin; i < end; ++i) {
            if (const InsertionPoint* point = starts.take_at(onsets[i] - start)) {
                placements[i] = placed(*point, onsets[i] - start);
                done[i - begin] = true;
            }
        }
        for (std::size_t i = begin; i < end; ++i) {
            if (done[i - begin]) {
                continue;
            }
            const Rational local = onsets[i] - start;
            const InsertionPoint* point =
                starts.empty() ? &nearest_place(measure, local) : starts.take_nearest(local);
            placements[i] = placed(point != nullptr ? *point : *starts.sounding_at(local), local);
        }
        begin = end;
    }
    return placements;
}

} // namespace tonvale
