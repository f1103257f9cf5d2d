#include "scoring/explanation_json.hpp"

namespace tonvale {
namespace {

nlohmann::ordered_json entropy_json(const EntropyBreakdown& entropy) {
    nlohmann::ordered_json shares = nlohmann::ordered_json::array();
    for (const EntropyShare& share : entropy.shares) {
        shares.push_back(
            {{"chords", share.chords}, {"score", share.score}, {"share", share.share}});
    }
    return {{"entropy", entropy.entropy}, {"shares", std::move(shares)}};
}

} // namespace

nlohmann::ordered_json explanation_json(const EventExplanation& explanation) {
    const EventKey& key = explanation.strengths.key;
    nlohmann::ordered_json drives = nlohmann::ordered_json::array();
    for (const DriveBreakdown& drive : explanation.strengths.drives) {
        nlohmann::ordered_json factors = nlohmann::ordered_json::array();
        for (const StrengthTerm& term : drive.factors) {
            factors.push_back({{"factor", term.label},
                               {"title", term.title},
                               {"reason", term.reason},
                               {"points", term.points},
                               {"cell", term.cell},
                               {"value", term.value},
                               {"in_score", term.in_score}});
        }
        drives.push_back({{"chord", drive.chord},
                          {"base", drive.base},
                          {"factors", std::move(factors)},
                          {"total", drive.total},
                          {"score", drive.score}});
    }
    nlohmann::ordered_json json;
    json["bar"] = key.bar;
    json["beat"] = key.beat;
    json["ts"] = key.time_signature;
    json["drives"] = std::move(drives);
    json["review_entropy"] = entropy_json(explanation.review_entropy);
    json["grid_entropy"] = entropy_json(explanation.grid_entropy);
    return json;
}

} // namespace tonvale
