#include "explain/event_details_json.hpp"

#include "explain/event_details_text.hpp"
#include "scoring/explanation_json.hpp"

namespace tonvale {
namespace {

nlohmann::ordered_json time_json(const Rational& quarters) {
    return {{"quarters", quarters.to_string()}, {"decimal", quarters.to_double()}};
}

nlohmann::ordered_json position_json(const std::optional<PrintedPosition>& position) {
    if (!position) {
        return nullptr;
    }
    return {{"measure", position->measure_number},
            {"beat", position->beat},
            {"offset_in_measure", time_json(position->offset_in_measure)}};
}

nlohmann::ordered_json note_json(const DetailedNote& note) {
    nlohmann::ordered_json json;
    json["part_id"] = note.part_id ? nlohmann::ordered_json(*note.part_id) : nullptr;
    json["part_name"] = note.part_name ? nlohmann::ordered_json(*note.part_name) : nullptr;
    json["staff"] = note.staff;
    json["voice"] = note.voice;
    json["printed"] = position_json(note.position);
    json["start"] = time_json(note.start);
    json["duration"] = time_json(note.duration);
    json["sounding_pitch"] = note.sounding_pitch;
    json["sounding_name"] = pitch_text(note.sounding_pitch);
    json["written_pitch"] = note.written_pitch;
    json["tied_over"] = note.tied_over;
    json["found_by"] = std::string(found_by_name(note.found_by));
    json["examined_at"] = time_json(note.examined_at);
    json["element"] = note.element;
    return json;
}

nlohmann::ordered_json key_json(const std::optional<Key>& key) {
    return key ? nlohmann::ordered_json(key_name(*key)) : nullptr;
}

nlohmann::ordered_json function_json(const EventFunction& function) {
    nlohmann::ordered_json json;
    json["key"] = key_json(function.key);
    const KeyEvidence& evidence = function.key_evidence;
    json["key_evidence"] = {{"fit", evidence.fit},
                            {"best", key_json(evidence.best)},
                            {"best_fit", evidence.best_fit},
                            {"cadence", evidence.cadence}};
    const bool chosen = function.key && function.function_chord;
    json["function_chord"] = chosen ? nlohmann::ordered_json(*function.function_chord) : nullptr;
    json["numeral"] = chosen ? nlohmann::ordered_json(function.numeral) : nullptr;
    json["applied_key"] = chosen ? key_json(function.applied_key) : nullptr;
    json["drives"] = nlohmann::ordered_json::array();
    for (const DriveEvidence& drive : function.drives) {
        json["drives"].push_back({{"chord", drive.chord},
                                  {"key_fit", drive.key_fit},
                                  {"resolution", drive.resolution},
                                  {"bass", drive.bass},
                                  {"coverage", drive.coverage},
                                  {"degree", drive.degree},
                                  {"strength", drive.strength},
                                  {"total", drive.total}});
    }
    return json;
}

} // namespace

void add_provenance_members(nlohmann::ordered_json& event, const EventDetails& details) {
    event["onset"] = details.onset ? time_json(*details.onset) : nullptr;
    event["printed"] = position_json(details.printed);
    if (details.notes_known) {
        event["notes"] = nlohmann::ordered_json::array();
        for (const DetailedNote& note : details.notes) {
            event["notes"].push_back(note_json(note));
        }
    } else {
        event["notes"] = nullptr;
    }
    const nlohmann::ordered_json explanation = explanation_json(details.explanation);
    for (const char* member : {"drives", "review_entropy", "grid_entropy"}) {
        event[member] = explanation.at(member);
    }
}

nlohmann::ordered_json event_details_json(const EventDetails& details) {
    nlohmann::ordered_json json;
    json["bar"] = details.key.bar;
    json["beat"] = details.key.beat;
    json["ts"] = details.key.time_signature;
    add_provenance_members(json, details);
    if (details.function) {
        json["function"] = function_json(*details.function);
    }
    return json;
}

} // namespace tonvale
