#include "explain/events_json.hpp"

#include "explain/event_details_json.hpp"

namespace tonvale {
namespace {

void add_function_members(nlohmann::ordered_json& event, const EventFunction* function) {
    const bool keyed = function != nullptr && function->key;
    event["key"] = keyed ? nlohmann::ordered_json(key_name(*function->key)) : nullptr;
    const bool chosen = keyed && function->function_chord;
    event["function_chord"] = chosen ? nlohmann::ordered_json(*function->function_chord) : nullptr;
    event["numeral"] =
        chosen && !function->numeral.empty() ? nlohmann::ordered_json(function->numeral) : nullptr;
}

} // namespace

nlohmann::ordered_json events_json(const EventMap& events, const std::vector<EventDetails>* details,
                                   const FunctionalReading* functions) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::size_t index = 0;
    for (const auto& [key, record] : events) {
        nlohmann::ordered_json event;
        event["bar"] = key.bar;
        event["beat"] = key.beat;
        event["ts"] = key.time_signature;
        event["chords"] = nlohmann::ordered_json::array();
        for (const auto& chord : record.chords) {
            event["chords"].push_back(chord);
        }
        event["basses"] = record.basses;
        event["chord_info"] = nlohmann::ordered_json::object();
        for (const auto& [chord, info] : record.chord_info) {
            event["chord_info"][chord] = {{"clean_stack", info.clean_stack},
                                          {"root_count", info.root_count}};
        }
        if (functions != nullptr) {
            add_function_members(event, functions->find(key));
        }
        if (details != nullptr) {
            add_provenance_members(event, (*details)[index++]);
        }
        list.push_back(std::move(event));
    }
    return list;
}

std::string events_json_text(const EventMap& events, const std::vector<EventDetails>* details,
                             const FunctionalReading* functions) {
    std::string text = "[";
    bool first = true;
    for (const nlohmann::ordered_json& event : events_json(events, details, functions)) {
        text += first ? "\n" : ",\n";
        text += event.dump();
        first = false;
    }
    text += "\n]\n";
    return text;
}

} // namespace tonvale
