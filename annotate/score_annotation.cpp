#include "annotate/score_annotation.hpp"

#include "annotate/internal/annotation_elements.hpp"
#include "annotate/internal/harmony_numeral.hpp"
#include "annotate/internal/harmony_placement.hpp"
#include "annotate/internal/mxl_member_replacement.hpp"
#include "annotate/internal/part_layout.hpp"
#include "base/error.hpp"
#include "base/number_text.hpp"
#include "harmony/note_table.hpp"
#include "xml/mxl_archive.hpp"
#include "xml/xml_utf8.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <regex>

namespace tonvale {
namespace {

// The root document's name in an archive made from a plain document.
constexpr std::string_view ARCHIVED_DOCUMENT = "score.musicxml";

// The en dash that stands for an event without a drive.
constexpr std::string_view NON_DRIVE_MARK = "\u2013";

struct Insertion {
    std::size_t byte;
    std::string text;
    std::size_t replaced = 0; // the bytes of the document it stands for
};

std::string strength_text(const EventMark& mark) {
    return plain_number_text(std::round(mark.strength * 10) / 10) + " (" +
           fixed_number_text(mark.share_percent, 0) + "%)";
}

// The elements of one mark, each on a line of its own indented as the tag they precede.
std::string mark_text(const EventMark& mark, const Placement& placement,
                      const AnnotationOptions& options, std::string_view indent) {
    std::string text;
    auto add = [&](const std::string& element) { text += element + "\n" + std::string(indent); };
    if (mark.chord.empty()) {
        add(words_direction(NON_DRIVE_MARK, false, placement.offset));
        return text;
    }
    const std::optional<ChordNameParts> parts = split_chord_name(mark.chord);
    if (!parts) {
        throw Error("the chord \"" + mark.chord + "\" has no root to write");
    }
    std::optional<HarmonyNumeral> numeral;
    if (options.numerals && !mark.numeral.empty() && mark.numeral_key) {
        numeral = harmony_numeral(mark.numeral, mark.numeral_root, *mark.numeral_key);
    }
    add(harmony_element(mark.root.empty() ? parts->root : std::string_view(mark.root),
                        parts->quality, mark.bass, placement.offset, numeral));
    if (options.show_strength) {
        add(words_direction(strength_text(mark), true, placement.offset));
    }
    return text;
}

// The blanks that begin the line of `byte`, when only blanks stand before it there.
std::string_view indent_before(const std::string& document, std::size_t byte) {
    const std::size_t line_start = document.rfind('\n', byte == 0 ? 0 : byte - 1);
    const std::size_t first = line_start == std::string::npos ? 0 : line_start + 1;
    const std::string_view blanks(document.data() + first, byte - first);
    return blanks.find_first_not_of(" \t") == std::string_view::npos ? blanks : std::string_view();
}

// The root element's version attribute declared as "4.0" where it declares an earlier
// version, or none (which stands for 1.0): the value replaced, or the attribute added.
std::optional<Insertion> version_4_declaration(const std::string& document) {
    constexpr std::string_view PARTWISE = "<score-partwise";
    const std::size_t start = std::min(document.find(PARTWISE), document.find("<score-timewise"));
    const std::size_t end = start == std::string::npos ? start : document.find('>', start);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    static const std::regex VERSION(R"([ \t\r\n]version[ \t\r\n]*=[ \t\r\n]*(["'])([^"']*)\1)");
    std::cmatch found;
    if (!std::regex_search(document.data() + start, document.data() + end, found, VERSION)) {
        return Insertion{start + PARTWISE.size(), " version=\"4.0\"", 0};
    }
    const std::string value = found[2].str();
    if (value.empty() || value[0] < '0' || value[0] > '3' ||
        (value.size() > 1 && value[1] != '.')) {
        return std::nullopt;
    }
    return Insertion{start + static_cast<std::size_t>(found.position(2)), "4.0", value.size()};
}

// Puts each insertion's text before its byte (all replacing nothing, in byte order),
// inside the document itself: it grows once, and every byte moves at most once, from the
// last insertion to the first. The text of the first of several at one place comes first.
void insert_in_place(std::string& document, const std::vector<Insertion>& insertions) {
    std::size_t shift = 0;
    for (const Insertion& insertion : insertions) {
        shift += insertion.text.size();
    }
    std::size_t end = document.size();
    document.resize(end + shift);
    char* bytes = document.data();
    for (auto insertion = insertions.rbegin(); insertion != insertions.rend(); ++insertion) {
        std::memmove(bytes + insertion->byte + shift, bytes + insertion->byte,
                     end - insertion->byte);
        shift -= insertion->text.size();
        std::memcpy(bytes + insertion->byte + shift, insertion->text.data(),
                    insertion->text.size());
        end = insertion->byte;
    }
}

// The document with its marks, made from the document itself.
std::string annotate_document(std::string document, const Score& score,
                              const std::vector<EventMark>& marks,
                              const AnnotationOptions& options) {
    if (!is_ascii_compatible_xml(document)) {
        // Converted only for the error a damaged document gives.
        std::string converted = document;
        convert_xml_to_utf8(converted);
        throw Error("a score in UTF-16 or UTF-32 cannot be annotated in place");
    }
    const PartLayout part = read_part_layout(document, options.part_id);
    if (part.measures.size() != score.measures.size()) {
        throw Error("the score was read with " + std::to_string(score.measures.size()) +
                    " measures, but its part has " + std::to_string(part.measures.size()));
    }
    std::vector<const EventMark*> written;
    std::vector<Rational> onsets;
    written.reserve(marks.size());
    onsets.reserve(marks.size());
    for (const EventMark& mark : marks) {
        if (!mark.chord.empty() || options.mark_non_drive_events) {
            written.push_back(&mark);
            onsets.push_back(mark.onset);
        }
    }
    const std::vector<Placement> placements = place_onsets(part, score.measures, onsets);
    std::vector<Insertion> insertions;
    insertions.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::size_t byte = placements[i].byte;
        insertions.push_back(
            {byte, mark_text(*written[i], placements[i], options, indent_before(document, byte))});
    }
    // <numeral> came with MusicXML 4.0.
    const bool has_numerals =
        options.numerals && std::any_of(written.begin(), written.end(), [](const EventMark* mark) {
            return !mark->numeral.empty() && mark->numeral_key;
        });
    // Marks come in onset order; at one place they keep it.
    std::stable_sort(insertions.begin(), insertions.end(),
                     [](const Insertion& a, const Insertion& b) { return a.byte < b.byte; });
    if (has_numerals) {
        // The declaration may be shorter than the value it replaces: written first, with
        // the marks after it moved by the difference, the marks only ever add bytes.
        if (std::optional<Insertion> version = version_4_declaration(document)) {
            document.replace(version->byte, version->replaced, version->text);
            const std::ptrdiff_t moved = static_cast<std::ptrdiff_t>(version->text.size()) -
                                         static_cast<std::ptrdiff_t>(version->replaced);
            for (Insertion& insertion : insertions) {
                if (insertion.byte > version->byte) {
                    insertion.byte = static_cast<std::size_t>(
                        static_cast<std::ptrdiff_t>(insertion.byte) + moved);
                }
            }
        }
    }
    insert_in_place(document, insertions);
    return document;
}

} // namespace

AnnotatedFileKind annotated_file_kind(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mxl") {
        return AnnotatedFileKind::Archive;
    }
    if (extension == ".musicxml" || extension == ".xml") {
        return AnnotatedFileKind::Document;
    }
    return AnnotatedFileKind::AsTheScore;
}

std::string annotate_score_file(const std::string& file_bytes, const Score& score,
                                const std::vector<EventMark>& marks,
                                const AnnotationOptions& options, AnnotatedFileKind kind) {
    if (!looks_like_zip(file_bytes)) {
        std::string document;
        document.reserve(file_bytes.size() + file_bytes.size() / 100 * ANNOTATION_SPARE_PERCENT);
        document.assign(file_bytes);
        std::string annotated = annotate_document(std::move(document), score, marks, options);
        return kind == AnnotatedFileKind::Archive
                   ? new_mxl_archive(std::string(ARCHIVED_DOCUMENT), annotated)
                   : annotated;
    }
    return annotate_score_archive(file_bytes,
                                  extract_mxl_root(file_bytes,
                                                   input_limits::MAX_MXL_UNCOMPRESSED_BYTES,
                                                   ANNOTATION_SPARE_PERCENT),
                                  score, marks, options, kind);
}

std::string annotate_score_archive(const std::string& archive, MxlRootDocument root,
                                   const Score& score, const std::vector<EventMark>& marks,
                                   const AnnotationOptions& options, AnnotatedFileKind kind) {
    std::string annotated;
    try {
        annotated = annotate_document(std::move(root.text), score, marks, options);
    } catch (const Error& error) {
        throw Error(root.member + ": " + error.what());
    }
    return kind == AnnotatedFileKind::Document
               ? annotated
               : replace_mxl_member(archive, root.member, annotated);
}

std::filesystem::path annotated_score_path(const std::filesystem::path& score_path) {
    std::filesystem::path path = score_path;
    const bool archive = score_path.extension() == ".mxl";
    path.replace_filename(score_path.stem().string() + "-tonvale" +
                          (archive ? ".mxl" : ".musicxml"));
    return path;
}

} // namespace tonvale
