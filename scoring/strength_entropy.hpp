#pragma once

#include "harmony/strength_map.hpp"
#include "score/event_map.hpp"
#include "scoring/internal/entropy_breakdown.hpp"
#include "scoring/rule_parameters.hpp"

#include <memory>
#include <optional>

namespace tonvale {

// How evenly strength is spread over the drives of one event, in bits: the weighted
// entropy of each drive's base strength plus its tonic-dominant points (every drive
// one outcome). 0 for an event without drives or whose drives all score 0; at most
// log2 of the number of drives. Bass, clean-stack and root-count facts play no part.
double event_strength_entropy(const EventRecord& record,
                              const std::optional<StrengthMap>& strength_map,
                              const std::optional<RuleParams>& rule_params);

// The same for the event at `key` of `events`; a missing event counts as empty.
double event_strength_entropy(const EventMap& events, const EventKey& key,
                              const std::optional<StrengthMap>& strength_map,
                              const std::optional<RuleParams>& rule_params);

// The entropy of event_strength_entropy with the outcomes it was computed from: every
// drive in the order of the record's names, its score and its share of the sum of the
// scores (0 when they sum to 0).
EntropyBreakdown strength_entropy_breakdown(const EventRecord& record,
                                            const std::optional<StrengthMap>& strength_map,
                                            const std::optional<RuleParams>& rule_params);

class EntropyAnalyzer;

// strength_entropy_breakdown of many events under one strength map and one set of rule
// parameters: the scorer they make is made once, when the first event with drives asks
// for it, rather than for every event.
class StrengthEntropyScorer {
public:
    StrengthEntropyScorer(std::optional<StrengthMap> strength_map,
                          std::optional<RuleParams> rule_params);
    ~StrengthEntropyScorer();
    EntropyBreakdown breakdown(const EventRecord& record);
    double entropy(const EventRecord& record) { return breakdown(record).entropy; }

private:
    // The scorer's, when it is made.
    std::optional<StrengthMap> strength_map_;
    std::optional<RuleParams> rule_params_;
    std::unique_ptr<EntropyAnalyzer> scorer_;
};

} // namespace tonvale
