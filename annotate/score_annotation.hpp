#pragma once

#include "annotate/event_marks.hpp"
#include "score/score.hpp"
#include "xml/mxl_archive.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// What an annotated score shows beyond a harmony for every drive event.
struct AnnotationOptions {
    std::optional<std::string> part_id; // the part that carries the marks; the first when absent
    bool show_strength = false;         // the drive's score and share, small below the staff
    bool mark_non_drive_events = false; // "–" above the staff where an event has no drive
    // Roots and basses as the analysis names them (with sharps), not as the score writes
    // the event's notes.
    bool analysis_spelling = false;
    // Each mark's Roman numeral and key as a MusicXML 4.0 <numeral> beside its chord
    // symbol, where the marks carry one (marks made with a functional reading); the document
    // then declares MusicXML 4.0.
    bool numerals = false;
};

// How an annotated score is written: as the score file was, as a plain MusicXML document,
// or as a compressed .mxl archive.
enum class AnnotatedFileKind { AsTheScore, Document, Archive };

// The kind a file name asks for: an archive for ".mxl", a document for ".musicxml" and
// ".xml" (in any case), and as the score for any other name.
AnnotatedFileKind annotated_file_kind(const std::filesystem::path& path);

// The score file's bytes as read from disk (a MusicXML document, or a .mxl archive whose
// root document is annotated) with the marks of `marks` (in onset order) inserted into the chosen
// part of the `score` read from them, written as `kind` says. Nothing else of the document changes:
// the elements are inserted into the text as it stands. An archive written from an archive keeps
// its other members; one written from a document holds it as "score.musicxml" with the container
// that names it; a document written from an archive is its root document alone. Throws Error for
// what cannot be placed (see read_part_layout) and for a document in UTF-16 or UTF-32.
std::string annotate_score_file(const std::string& file_bytes, const Score& score,
                                const std::vector<EventMark>& marks,
                                const AnnotationOptions& options,
                                AnnotatedFileKind kind = AnnotatedFileKind::AsTheScore);

// The room, in percent of the document, that its marks fit into in all but very dense scores
// (a few percent with strengths), so that it grows without moving.
constexpr std::size_t ANNOTATION_SPARE_PERCENT = 8;

// The same for a .mxl archive whose root document `root` is inflated already (unchanged, best
// with ANNOTATION_SPARE_PERCENT of room after it): the marks are written into it, so it is
// consumed.
std::string annotate_score_archive(const std::string& archive, MxlRootDocument root,
                                   const Score& score, const std::vector<EventMark>& marks,
                                   const AnnotationOptions& options,
                                   AnnotatedFileKind kind = AnnotatedFileKind::AsTheScore);

// "<score>-tonvale.mxl" beside a .mxl score, "<score>-tonvale.musicxml" beside any other.
std::filesystem::path annotated_score_path(const std::filesystem::path& score_path);

} // namespace tonvale
