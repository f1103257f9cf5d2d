#include "explain/event_details_text.hpp"

#include "base/number_text.hpp"
#include "harmony/note_table.hpp"
#include "results/results_listing.hpp"
#include "scoring/explanation_text.hpp"
#include "scoring/review_cells.hpp"
#include "tonality/key.hpp"

#include <array>
#include <cstdio>

namespace tonvale {
namespace {

std::string printed_text(const PrintedPosition& position) {
    return "measure " +
           (position.measure_number.empty() ? std::string("(unnumbered)")
                                            : position.measure_number) +
           ", beat " + std::to_string(position.beat);
}

std::string note_line(const DetailedNote& note) {
    std::string line = "  " + pitch_text(note.sounding_pitch);
    if (note.written_pitch != note.sounding_pitch) {
        line += " (written " + pitch_text(note.written_pitch) + ")";
    }
    line += ", " + std::string(found_by_name(note.found_by));
    if (note.tied_over) {
        line += ", tied over";
    }
    line += ": ";
    if (note.part_id) {
        line += "part " + *note.part_id;
        if (note.part_name && !note.part_name->empty()) {
            line += " (" + *note.part_name + ")";
        }
        if (note.staff != 0) {
            line += ", staff " + std::to_string(note.staff);
        }
        if (!note.voice.empty()) {
            line += ", voice " + note.voice;
        }
        line += ", ";
    }
    if (note.position) {
        line += printed_text(*note.position) + " (+" +
                quarters_text(note.position->offset_in_measure) + ")";
    } else {
        line += "at " + quarters_text(note.start);
    }
    return line + ", lasting " + quarters_text(note.duration) + '\n';
}

// Why a factor applied, its exact points (Factor 4's share of its bonus) given as the
// number the listing's cell rounds them to.
std::string rounded_reason(const StrengthTerm& term) {
    if (term.value == term.points) {
        return term.reason;
    }
    const std::string exact = " = " + plain_number_text(term.points);
    const std::string shown = listing_total_text(term.value);
    if (term.reason.ends_with(exact)) {
        return term.reason.substr(0, term.reason.size() - exact.size()) + " \u2248 " + shown;
    }
    return term.reason + "; the Total counts " + shown;
}

std::string shares_text(const EntropyBreakdown& entropy, const WrittenNames* names) {
    std::string text = fixed_number_text(entropy.entropy, 3) + " bits";
    if (entropy.shares.empty()) {
        return text;
    }
    text += " (";
    for (std::size_t i = 0; i < entropy.shares.size(); ++i) {
        const EntropyShare& share = entropy.shares[i];
        text += i == 0 ? "" : "; ";
        for (std::size_t c = 0; c < share.chords.size(); ++c) {
            text += (c == 0 ? "" : ", ") + typeset_name(share.chords[c], names);
        }
        text +=
            " " + listing_total_text(share.score) + ", share " + fixed_number_text(share.share, 3);
    }
    return text + ")";
}

} // namespace

std::string spelled_pitch_text(int midi_pitch, char letter) {
    static constexpr std::string_view LETTERS = "CDEFGAB";
    static constexpr std::array<int, 7> NATURAL = {0, 2, 4, 5, 7, 9, 11};
    const std::size_t step = LETTERS.find(letter);
    const std::string name = spelled_name(letter, midi_pitch % 12);
    if (step == std::string_view::npos || name.empty()) {
        return pitch_text(midi_pitch);
    }
    // The letter's own pitch lies within two semitones: B sharp 3 sounds as C4.
    const int alter = ((midi_pitch - NATURAL[step]) % 12 + 18) % 12 - 6;
    return beautify_chord(name) + std::to_string((midi_pitch - alter) / 12 - 1);
}

std::string strengths_summary_text(const EventExplanation& explanation, const WrittenNames* names) {
    if (explanation.strengths.drives.empty()) {
        return "No drives\n";
    }
    std::string text;
    for (const DriveBreakdown& drive : explanation.strengths.drives) {
        text += typeset_names_in(drive_strength_line(drive), names) + '\n';
        for (const StrengthTerm& term : drive.factors) {
            text += "    " + term.label + " (" + term.title +
                    "): " + typeset_names_in(rounded_reason(term), names) + '\n';
        }
        text += "    shading score " + listing_total_text(drive.score) + '\n';
    }
    text += "\nShading score: the base and Factors 1, 2, 5 and 7, which the event alone "
            "decides; the grid's grey is each drive's share of the event's.\n";
    text +=
        "Entropy of the shading scores: " + shares_text(explanation.review_entropy, names) + '\n';
    text += "Entropy the grid's graph draws, of the bases with Factor 2: " +
            shares_text(explanation.grid_entropy, names) + '\n';
    return text;
}

std::string pitch_text(int midi_pitch) {
    return typeset_accidentals(semitone_to_note(midi_pitch % 12)) +
           std::to_string(midi_pitch / 12 - 1);
}

std::string quarters_text(const Rational& quarters) {
    const std::int64_t whole = quarters.numerator() / quarters.denominator();
    const Rational rest = quarters - Rational(whole);
    if (rest == Rational(0)) {
        return std::to_string(whole);
    }
    return (whole == 0 ? std::string() : std::to_string(whole) + " ") + rest.to_string();
}

namespace {

std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string key_text(const Key& key) {
    return key_name(key) + (key.minor ? " minor" : " major");
}

// The functional reading: the numeral, the key with its evidence, each drive's evidence.
std::string function_text(const EventFunction& function) {
    std::string text = function_heading(function) + '\n';
    if (!function.key) {
        return text;
    }
    const KeyEvidence& evidence = function.key_evidence;
    text += "Key " + key_text(*function.key) + ": fit " + decimal(evidence.fit);
    if (evidence.best) {
        text += " (alone the notes fit " + key_text(*evidence.best) + " best, " +
                decimal(evidence.best_fit) + ")";
    }
    if (evidence.cadence) {
        text += "; a dominant resolves to its tonic here";
    }
    text += '\n';
    for (const DriveEvidence& drive : function.drives) {
        text += "  " + drive.chord + ": key fit " + decimal(drive.key_fit) + ", resolution " +
                decimal(drive.resolution) + ", bass " + decimal(drive.bass) + ", coverage " +
                decimal(drive.coverage) + ", degree " + decimal(drive.degree) + ", strength " +
                decimal(drive.strength) + ", total " + decimal(drive.total) + "\n";
    }
    return text;
}

} // namespace

std::string function_heading(const EventFunction& function) {
    if (!function.key) {
        return "Function: no key (too little evidence for one)";
    }
    return "Function: " + (function.function_chord
                               ? function.numeral + " in " + key_name(*function.key) +
                                     " (the drive " + *function.function_chord + ")"
                               : "none in " + key_name(*function.key) + " (no drive is confirmed)");
}

std::string event_details_text(const EventDetails& details) {
    const EventKey& key = details.key;
    std::string text = "Bar " + std::to_string(key.bar) + ", Beat " + std::to_string(key.beat) +
                       " (" + key.time_signature + ")";
    if (details.printed) {
        text += ": printed " + printed_text(*details.printed);
    }
    if (details.onset) {
        text += "; " + quarters_text(*details.onset) + " quarter notes from the start";
    }
    text += '\n';
    if (!details.notes_known) {
        text += "Notes: not known (the events were read from an analysis file, which keeps "
                "no notes)\n";
    } else {
        text += "Notes (" + std::to_string(details.notes.size()) + "):\n";
        for (const DetailedNote& note : details.notes) {
            text += note_line(note);
        }
    }
    text += drives_and_entropy_text(details.explanation);
    if (details.function) {
        text += function_text(*details.function);
    }
    return text;
}

} // namespace tonvale
