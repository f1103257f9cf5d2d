#include "compare/agreement_report.hpp"

#include <cmath>
#include <cstdio>

namespace tonvale {
namespace {

std::string percent(const std::optional<double>& share) {
    if (!share) {
        return "none";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", *share * 100);
    return text;
}

// A beat as RomanText writes it: "3", "2.5", "1.333".
std::string beat_text(double beat) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", beat);
    std::string written = text;
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.') {
        written.pop_back();
    }
    return written;
}

std::string count_of(std::size_t part, std::size_t whole) {
    return " (" + std::to_string(part) + " of " + std::to_string(whole) + ")";
}

nlohmann::ordered_json share_json(const std::optional<double>& share) {
    return share ? nlohmann::ordered_json(*share) : nlohmann::ordered_json(nullptr);
}

} // namespace

std::string agreement_text(const Agreement& agreement) {
    std::string text;
    text += "Frames: " + std::to_string(agreement.frames) +
            " (sixteenth notes of the analysed chords)\n";
    text += "Root: " + percent(agreement.root()) +
            count_of(agreement.root_frames, agreement.frames) + "\n";
    text += "Quality: " + percent(agreement.quality()) +
            count_of(agreement.quality_frames, agreement.frames) + "\n";
    if (!agreement.functions) {
        text += "Key, degree, numeral: not estimated\n";
    } else {
        text += "Key: " + percent(agreement.key()) +
                count_of(agreement.key_frames, agreement.frames) + "\n";
        text += "Degree: " + percent(agreement.degree()) +
                count_of(agreement.degree_frames, agreement.frames) + "\n";
        text += "Numeral: " + percent(agreement.numeral()) +
                count_of(agreement.numeral_frames, agreement.frames) + "\n";
    }
    text += "Dominant sevenths found: " + percent(agreement.dominant_recall()) +
            count_of(agreement.dominant_sevenths_found, agreement.dominant_sevenths) + "\n";
    text += "Dominant drives on one: " + percent(agreement.dominant_precision()) +
            count_of(agreement.dominant_events_right, agreement.dominant_events) + "\n";
    if (agreement.functions) {
        text += "Functional drive: Root " + percent(agreement.function_root()) +
                count_of(agreement.function_root_frames, agreement.frames) + ", Quality " +
                percent(agreement.function_quality()) +
                count_of(agreement.function_quality_frames, agreement.frames) + "\n";
        text +=
            "Functional drive: dominant sevenths found " +
            percent(agreement.function_dominant_recall()) +
            count_of(agreement.function_dominant_sevenths_found, agreement.dominant_sevenths) +
            ", dominant drives on one " + percent(agreement.function_dominant_precision()) +
            count_of(agreement.function_dominant_events_right, agreement.function_dominant_events) +
            "\n";
    }
    if (agreement.disagreements.empty()) {
        return text;
    }
    text += "\nDisagreements by measure:\n";
    for (const Disagreement& disagreement : agreement.disagreements) {
        text += "measure " + disagreement.measure + ", beat " + beat_text(disagreement.beat) +
                ": Tonvale " + disagreement.tonvale + ", analysis " + disagreement.analysis + "\n";
    }
    return text;
}

std::string agreement_line(const Agreement& agreement) {
    return "Root " + percent(agreement.root()) + " \u00b7 Quality " + percent(agreement.quality()) +
           " \u00b7 dom7 recall " + percent(agreement.dominant_recall()) +
           count_of(agreement.dominant_sevenths_found, agreement.dominant_sevenths) +
           " \u00b7 dom7 precision " + percent(agreement.dominant_precision()) +
           count_of(agreement.dominant_events_right, agreement.dominant_events);
}

nlohmann::ordered_json agreement_json(const Agreement& agreement) {
    nlohmann::ordered_json json;
    json["frames"] = agreement.frames;
    json["root"] = share_json(agreement.root());
    json["quality"] = share_json(agreement.quality());
    json["key"] = share_json(agreement.key());
    json["degree"] = share_json(agreement.degree());
    json["numeral"] = share_json(agreement.numeral());
    json["dom7_recall"] = share_json(agreement.dominant_recall());
    json["dom7_precision"] = share_json(agreement.dominant_precision());
    if (agreement.functions) {
        json["function"] = {
            {"root", share_json(agreement.function_root())},
            {"quality", share_json(agreement.function_quality())},
            {"dom7_recall", share_json(agreement.function_dominant_recall())},
            {"dom7_precision", share_json(agreement.function_dominant_precision())}};
    }
    json["disagreements"] = nlohmann::ordered_json::array();
    for (const Disagreement& disagreement : agreement.disagreements) {
        json["disagreements"].push_back({{"measure", disagreement.measure},
                                         {"beat", std::round(disagreement.beat * 1000) / 1000},
                                         {"tonvale", disagreement.tonvale},
                                         {"analysis", disagreement.analysis}});
    }
    return json;
}

} // namespace tonvale
