#include "explain/event_details.hpp"

#include "score/metre_index.hpp"
#include "score/score_timeline.hpp"
#include "session/analysis_session.hpp"

#include <algorithm>
#include <tuple>

namespace tonvale {
namespace {

DetailedNote detailed_note(const Score& score, const MetreIndex& metre, const NoteSource& source) {
    const TimelineElement& element = score.elements[source.element];
    DetailedNote note;
    note.element = source.element;
    note.start = element.offset;
    note.duration = element.duration;
    note.sounding_pitch = source.pitch;
    note.written_pitch = source.pitch;
    note.found_by = source.found_by;
    note.examined_at = source.at;
    note.position = printed_position(score.measures, element.offset,
                                     metre.time_signature_at(element.offset.to_double()).second);
    if (source.element < score.sources.size()) {
        const ElementSource& from = score.sources[source.element];
        if (from.part < score.parts.size()) {
            note.part_id = score.parts[from.part].id;
            note.part_name = score.parts[from.part].name;
        }
        note.staff = from.staff;
        note.voice = from.voice;
        note.written_pitch = source.pitch - from.transposition;
        const auto pitch = std::find(element.pitches.begin(), element.pitches.end(), source.pitch);
        const auto index = static_cast<std::size_t>(pitch - element.pitches.begin());
        note.tied_over = index < 64 && (from.tied_over >> index & 1U) != 0;
        if (index < from.letters.size()) {
            note.letter = from.letters[index];
        }
    }
    return note;
}

// What every event's details share: the score's metre and the notes of the analysis.
class DetailsBuilder {
public:
    explicit DetailsBuilder(const AnalysisSession& session)
        : provenance_(session.provenance()), onsets_(session.onsets()),
          functions_(session.options().functions), reading_(session.functional_reading()) {
        if (provenance_ != nullptr) {
            score_ = session.detailed_score();
            metre_.emplace(build_time_signatures(*score_));
        }
    }

    EventDetails details(const EventKey& key, EventExplanation explanation) const {
        EventDetails details;
        details.key = key;
        details.explanation = std::move(explanation);
        if (functions_) {
            const EventFunction* function = reading_ ? reading_->find(key) : nullptr;
            if (function != nullptr) {
                details.function = *function;
            } else {
                details.function.emplace().event = key;
            }
        }
        if (provenance_ == nullptr) {
            return details;
        }
        const Score& score = *score_;
        if (const auto onset = onsets_.find(key); onset != onsets_.end()) {
            details.onset = onset->second;
            details.printed =
                printed_position(score.measures, onset->second,
                                 metre_->time_signature_at(onset->second.to_double()).second);
        }
        details.notes_known = true;
        if (const auto notes = provenance_->find(key); notes != provenance_->end()) {
            for (const NoteSource& source : notes->second) {
                details.notes.push_back(detailed_note(score, *metre_, source));
            }
        }
        std::stable_sort(details.notes.begin(), details.notes.end(),
                         [](const DetailedNote& a, const DetailedNote& b) {
                             return std::tie(a.examined_at, a.start, a.sounding_pitch) <
                                    std::tie(b.examined_at, b.start, b.sounding_pitch);
                         });
        return details;
    }

private:
    const EventProvenance* provenance_;
    const EventOnsets& onsets_;
    bool functions_;
    const std::optional<FunctionalReading>& reading_;
    const Score* score_ = nullptr; // read in full, with every note's part, staff and voice
    std::optional<MetreIndex> metre_;
};

} // namespace

std::optional<EventDetails> event_details(const AnalysisSession& session, const EventKey& key) {
    const std::optional<EventMap>& events = session.analyzed_events();
    if (!events) {
        return std::nullopt;
    }
    std::optional<EventExplanation> explanation =
        explain_event(*events, key, session.options().custom_strength_map, session.rule_params());
    if (!explanation) {
        return std::nullopt;
    }
    return DetailsBuilder(session).details(key, std::move(*explanation));
}

std::vector<EventDetails> all_event_details(const AnalysisSession& session) {
    std::vector<EventDetails> all;
    const std::optional<EventMap>& events = session.analyzed_events();
    if (!events) {
        return all;
    }
    std::vector<EventExplanation> explanations =
        explain_events(*events, session.options().custom_strength_map, session.rule_params());
    const DetailsBuilder builder(session);
    all.reserve(explanations.size());
    for (EventExplanation& explanation : explanations) {
        const EventKey key = explanation.strengths.key;
        all.push_back(builder.details(key, std::move(explanation)));
    }
    return all;
}

std::vector<int> pitch_classes_of(const EventDetails& details) {
    std::vector<int> classes;
    for (const DetailedNote& note : details.notes) {
        classes.push_back(note.sounding_pitch % 12);
    }
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    return classes;
}

} // namespace tonvale
