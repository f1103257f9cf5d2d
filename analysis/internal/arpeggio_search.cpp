#include "analysis/internal/arpeggio_search.hpp"

#include "analysis/internal/time_points.hpp"
#include "harmony/chord_vocabulary.hpp"
#include "harmony/note_table.hpp"

#include <algorithm>
#include <bit>

namespace tonvale {
namespace {

struct MelodicNote {
    Rational offset;
    int pitch = 0;
    std::uint32_t key = 0;     // index into MelodicNotes::keys
    std::uint32_t element = 0; // index into Score::elements
};

// The note elements by offset, with the event key of each; successive notes in one beat
// share one stored key.
struct MelodicNotes {
    std::vector<MelodicNote> notes;
    std::vector<EventKey> keys;
};

MelodicNotes melodic_notes(const Score& score, const MetreIndex& metre) {
    MelodicNotes melodic;
    auto& notes = melodic.notes;
    notes.reserve(std::count_if(score.elements.begin(), score.elements.end(), [](const auto& e) {
        return e.kind == TimelineElement::Kind::Note;
    }));
    for (std::size_t i = 0; i < score.elements.size(); ++i) {
        const TimelineElement& element = score.elements[i];
        if (element.kind == TimelineElement::Kind::Note) {
            notes.push_back(
                {element.offset, element.pitches.front(), 0, static_cast<std::uint32_t>(i)});
        }
    }
    auto earlier = [](const MelodicNote& a, const MelodicNote& b) {
        return TimeLess()(a.offset, b.offset);
    };
    // The reader delivers ascending offsets already; sort only what is not.
    if (!std::is_sorted(notes.begin(), notes.end(), earlier)) {
        std::stable_sort(notes.begin(), notes.end(), earlier);
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Notes of one offset (chords spread over voices) share its key.
        if (i == 0 || notes[i].offset != notes[i - 1].offset) {
            EventKey key = metre.bar_beat(notes[i].offset.to_double());
            if (melodic.keys.empty() || !(melodic.keys.back() == key)) {
                melodic.keys.push_back(std::move(key));
            }
        }
        notes[i].key = static_cast<std::uint32_t>(melodic.keys.size() - 1);
    }
    return melodic;
}

int count(PitchClassMask mask) {
    return std::popcount(static_cast<unsigned>(mask));
}

// The record at each stored key. Neighbouring windows ask for the same records again
// and again, so each answer is kept until a window adds a record (the only change that
// can turn an absent record into a present one; records are never removed).
class RecordsAtKeys {
public:
    RecordsAtKeys(const std::vector<EventKey>& keys, WorkingEventMap& events)
        : keys_(keys), events_(events), cache_(keys.size()) {}

    const WorkingEvent* at(std::uint32_t key) {
        auto& [generation, record] = cache_[key];
        if (generation != generation_) {
            record = events_.find(keys_[key]);
            generation = generation_;
        }
        return record;
    }

    WorkingEvent& make(std::uint32_t key, const Rational& onset) {
        const bool present = at(key) != nullptr;
        // A new record may move the added ones, which the cache points to.
        generation_ += present ? 0 : 1;
        return events_.at(keys_[key], onset);
    }

    void merge() {
        events_.merge();
        ++generation_;
    }

private:
    const std::vector<EventKey>& keys_;
    AddedEvents events_;
    std::vector<std::pair<std::uint64_t, const WorkingEvent*>> cache_;
    std::uint64_t generation_ = 1;
};

// The drive sets already found under the window's notes must all agree.
bool harmonically_stable(const MelodicNote* window, int size, RecordsAtKeys& records) {
    const NameSet* first = nullptr;
    for (int i = 0; i < size; ++i) {
        const WorkingEvent* record = records.at(window[i].key);
        if (record == nullptr || record->chords.empty()) {
            continue;
        }
        if (first == nullptr) {
            first = &record->chords;
        } else if (record->chords != *first) {
            return false;
        }
    }
    return true;
}

// The window must resemble the block event at its key, or one of its roots must sound
// in it. An empty block pitch-class set counts as no block event.
bool fits_block(PitchClassMask window, const NameSet& chords, const WorkingEvent* block,
                double threshold) {
    if (block == nullptr || block->event_notes == 0) {
        return true;
    }
    const PitchClassMask notes = block->event_notes;
    if (static_cast<double>(count(window & notes)) / count(window | notes) >= threshold) {
        return true;
    }
    for (auto it = chords.begin(); it != chords.end(); ++it) {
        const SpelledChord* spelled = it.spelled_entry();
        const auto parts = spelled ? std::optional<ChordNameParts>{{spelled->root, spelled->quality,
                                                                    spelled->root_pitch_class}}
                                   : split_chord_name(*it);
        if (parts && ((notes >> parts->root_pitch_class) & 1u) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void search_arpeggios(const Score& score, const AnalysisContext& context, WorkingEventMap& events,
                      EventProvenance* provenance) {
    const MelodicNotes melodic = melodic_notes(score, context.metre());
    const std::vector<MelodicNote>& notes = melodic.notes;
    const double threshold = context.options().arpeggio_block_similarity_threshold;
    RecordsAtKeys records(melodic.keys, events);
    for (int size : {3, 4}) {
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
            const NameSet& chords = context.detect_chords(classes);
            if (chords.empty() || !harmonically_stable(window, size, records) ||
                !fits_block(classes, chords, records.at(window[0].key), threshold)) {
                continue;
            }
            WorkingEvent& event = records.make(window[0].key, window[0].offset);
            event.chords.insert(chords);
            event.event_notes = classes;
            event.event_pitches = pitches;
            event.basses.insert_spelled(root_name_index(pitches.lowest() % 12));
            if (provenance != nullptr) {
                // The window's chords join those already filed at its key, and so do its
                // notes; a longer window from the same note repeats the shorter one's.
                std::vector<NoteSource>& sources = (*provenance)[melodic.keys[window[0].key]];
                for (int k = 0; k < size; ++k) {
                    const NoteSource source{window[k].element, window[k].pitch, FoundBy::Arpeggio,
                                            window[0].offset};
                    if (std::find(sources.begin(), sources.end(), source) == sources.end()) {
                        sources.push_back(source);
                    }
                }
            }
        }
        // Each size walks the notes in order, so its records are made in key order.
        records.merge();
    }
}

} // namespace tonvale
