#include "explain/event_details_text.hpp"

#include "harmony/note_table.hpp"
#include "results/results_listing.hpp"
#include "scoring/explanation_text.hpp"
#include "tonality/key.hpp"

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

} // namespace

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
    std::string text = "Function: ";
    if (!function.key) {
        return text + "no key (too little evidence for one)\n";
    }
    text += function.function_chord
                ? function.numeral + " in " + key_name(*function.key) + " (the drive " +
                      *function.function_chord + ")\n"
                : "none in " + key_name(*function.key) + " (no drive is confirmed)\n";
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
