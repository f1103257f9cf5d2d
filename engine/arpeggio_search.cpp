/*
 * Finds chords spread over time: it slides windows of three and then of four consecutive single
 * notes along the score and adds the chords recognised in each to the event at the window's first
 * note. A window must rise strictly in time, hold at least three pitch classes, agree with the
 * chords already found under its notes and fit the block event at its key. Accepted windows go
 * into the same map that these checks read, so earlier windows influence later ones.
 */
#include "engine/arpeggio_search.hpp"

#include "harmony/note_table.hpp"

#include <algorithm>
#include <bit>

namespace tonvale {
namespace {

struct MelodicNote {
    Rational offset;
    int pitch = 0;
    EventKey key;
};

std::vector<MelodicNote> melodic_notes(const Score& score, const MetreIndex& metre) {
    std::vector<MelodicNote> notes;
    for (const auto& element : score.elements) {
        if (element.kind == TimelineElement::Kind::Note) {
            notes.push_back({element.offset, element.pitches.front(), {}});
        }
    }
    // Voices can interleave in the score, and a window needs neighbours in time. Notes with equal
    // offsets stay adjacent, and the rising test then rejects a window holding both.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto& a, const auto& b) { return a.offset < b.offset; });
    for (auto& note : notes) {
        note.key = metre.bar_beat(note.offset.to_double());
    }
    return notes;
}

int count(PitchClassMask mask) {
    return std::popcount(static_cast<unsigned>(mask));
}

// The drive sets already found under the window's notes must all agree.
bool harmonically_stable(const MelodicNote* window, int size, const WorkingEventMap& events) {
    const std::set<std::string>* first = nullptr;
    for (int i = 0; i < size; ++i) {
        auto it = events.find(window[i].key);
        if (it == events.end() || it->second.chords.empty()) {
            continue;
        }
        if (first == nullptr) {
            first = &it->second.chords;
        } else if (it->second.chords != *first) {
            return false;
        }
    }
    return true;
}

// The window must resemble the block event at its key, or one of its roots must sound
// in it. An empty block pitch-class set counts as no block event.
bool fits_block(PitchClassMask window, const std::vector<std::string>& chords,
                const WorkingEvent* block, double threshold) {
    if (block == nullptr || block->event_notes == 0) {
        return true;
    }
    const PitchClassMask notes = block->event_notes;
    // Shared pitch classes over all pitch classes: window {0,4,7} against block {0,4,7,11} gives
    // 3/4 = 0.75. The block is not empty here, so the divisor is at least 1.
    if (static_cast<double>(count(window & notes)) / count(window | notes) >= threshold) {
        return true;
    }
    return std::any_of(chords.begin(), chords.end(), [notes](const std::string& chord) {
        auto parts = split_chord_name(chord);
        return parts && ((notes >> *note_to_semitone(parts->root)) & 1u) != 0;
    });
}

} // namespace

void search_arpeggios(const Score& score, const AnalysisContext& context, WorkingEventMap& events) {
    const std::vector<MelodicNote> notes = melodic_notes(score, context.metre());
    const double threshold = context.options().arpeggio_block_similarity_threshold;
    for (int size : {3, 4}) {
        // Adding to i, rather than subtracting from the unsigned note count, keeps a score with
        // fewer notes than the window from wrapping around.
        for (std::size_t i = 0; i + size <= notes.size(); ++i) {
            const MelodicNote* window = &notes[i];
            bool rising = true;
            PitchClassMask classes = 0;
            PitchSet pitches;
            for (int k = 0; k < size; ++k) {
                rising = rising && (k == 0 || window[k - 1].offset < window[k].offset);
                classes |= static_cast<PitchClassMask>(1u << (window[k].pitch % 12));
                pitches.insert(window[k].pitch);
            }
            if (!rising || count(classes) < 3) {
                continue;
            }
            std::vector<std::string> chords = context.detect_chords(classes);
            if (chords.empty() || !harmonically_stable(window, size, events)) {
                continue;
            }
            const EventKey& key = window[0].key;
            // A lookup with find leaves no empty event behind when the window is rejected;
            // operator[] below creates one only after acceptance.
            auto block = events.find(key);
            if (!fits_block(classes, chords, block == events.end() ? nullptr : &block->second,
                            threshold)) {
                continue;
            }
            WorkingEvent& event = events[key];
            event.chords.insert(chords.begin(), chords.end());
            // Notes and pitches are replaced by those of the latest accepted window, while chords
            // and basses accumulate.
            event.event_notes = classes;
            event.event_pitches = pitches;
            event.basses.insert(semitone_to_note(pitches.lowest() % 12));
        }
    }
}

} // namespace tonvale
