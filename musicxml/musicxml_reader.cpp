#include "musicxml/musicxml_reader.hpp"

#include "base/bounded_file.hpp"
#include "base/error.hpp"
#include "base/input_limits.hpp"
#include "musicxml/internal/import_log.hpp"
#include "musicxml/internal/musicxml_part_reader.hpp"
#include "musicxml/measure_alignment.hpp"
#include "score/timeline_order.hpp"
#include "xml/mxl_archive.hpp"
#include "xml/xml_byte_source.hpp"
#include "xml/xml_pull_reader.hpp"
#include "xml/xml_source_location.hpp"
#include "xml/xml_utf8.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tonvale {
namespace {

// Parts in document order, and the printed number of every measure of the score.
// Timewise scores name a part in every measure; its music is read as the same running
// part wherever it appears. The part list gives the parts their names.
class PartCollection {
public:
    PartCollection(const XmlSourceLocation& location, ReadDetail detail)
        : location_(location), sources_(detail == ReadDetail::Sources) {
        log_.report.with_sources = sources_;
    }

    // The part of a timewise score with this id.
    MusicXmlPartReader& part(std::string_view id) {
        auto found = index_.find(id);
        if (found == index_.end()) {
            found = index_.emplace(std::string(id), parts_.size()).first;
            add_part(id);
        }
        return *parts_[found->second];
    }
    // A new part of a partwise score (ids there need not be unique).
    MusicXmlPartReader& add_part(std::string_view id) {
        parts_.push_back(std::make_unique<MusicXmlPartReader>(
            location_, log_, static_cast<std::uint32_t>(parts_.size()), std::string(id), sources_));
        // Parts mostly have as many measures as the parts before them.
        parts_.back()->reading().measures.reserve(numbers_.size());
        return *parts_.back();
    }

    // Whether no part has reached this measure yet: the first to reach it gives it its
    // printed number.
    bool is_new_measure(std::size_t measure_index) const {
        return measure_index == numbers_.size();
    }
    // Reads a part's measure, the element `xml` has just opened, at its place in the
    // score; `number` counts only for a new measure.
    void read_measure(MusicXmlPartReader& part, XmlPullReader& xml, std::size_t measure_index,
                      std::optional<std::string_view> number) {
        if (++part_measures_ > input_limits::MAX_PART_MEASURES) {
            throw Error("the score has more than " +
                            std::to_string(input_limits::MAX_PART_MEASURES) +
                            " measures (counted in every part)",
                        {.line = location_.line(xml.offset())});
        }
        if (is_new_measure(measure_index)) {
            numbers_.emplace_back(number.value_or(""));
        }
        part.read_measure(xml, measure_index);
    }
    std::size_t measure_count() const { return numbers_.size(); }

    // The <part-list> just opened: the name of each <score-part> (the first of an id).
    void read_part_list(XmlPullReader& xml) {
        while (xml.next_child()) {
            if (!xml.named("score-part")) {
                xml.skip_rest();
                continue;
            }
            std::string id(xml.attribute("id").value_or(""));
            while (xml.next_child()) {
                if (xml.named("part-name")) {
                    names_.emplace(id, std::string(xml.text()));
                } else {
                    xml.skip_rest();
                }
            }
        }
    }

    // The parts' notes, their measures in step, merged by offset (each part is in offset
    // order already), equal offsets in part order, then document order; time signatures
    // part after part.
    Score flatten() {
        Score score;
        std::size_t elements = 0;
        std::vector<PartReading*> readings;
        readings.reserve(parts_.size());
        for (const auto& part : parts_) {
            elements += part->reading().elements.size();
            readings.push_back(&part->reading());
        }
        if (elements > input_limits::MAX_TIMELINE_ELEMENTS) {
            throw Error("the score has more than " +
                        std::to_string(input_limits::MAX_TIMELINE_ELEMENTS) + " notes");
        }
        score.report = std::move(log_.report);
        align_measures(readings, numbers_, score);
        std::vector<std::vector<TimelineElement>> sequences;
        sequences.reserve(parts_.size());
        for (PartReading* reading : readings) {
            sequences.push_back(std::move(reading->elements));
            std::move(reading->time_signatures.begin(), reading->time_signatures.end(),
                      std::back_inserter(score.time_signatures));
        }
        std::vector<std::uint32_t> origin;
        score.elements = merge_by_offset(std::move(sequences), sources_ ? &origin : nullptr);
        if (sources_) {
            score.sources = merge_sources(readings, origin);
        }
        for (const TimelineElement& element : score.elements) {
            score.report.chords += element.kind == TimelineElement::Kind::Chord ? 1 : 0;
        }
        score.parts.reserve(readings.size());
        for (PartReading* reading : readings) {
            score.parts.push_back(std::move(reading->info));
            PartInfo& part = score.parts.back();
            if (auto name = names_.find(part.id); name != names_.end()) {
                part.name = name->second;
            }
            std::sort(part.voices.begin(), part.voices.end(),
                      [](const std::string& a, const std::string& b) {
                          return a.size() != b.size() ? a.size() < b.size() : a < b;
                      });
        }
        return score;
    }

private:
    // The parts' sources in the merged order: `origin` gives each element's part.
    static std::vector<ElementSource> merge_sources(const std::vector<PartReading*>& readings,
                                                    const std::vector<std::uint32_t>& origin) {
        std::vector<ElementSource> sources;
        sources.reserve(origin.size());
        std::vector<std::size_t> next(readings.size(), 0);
        for (std::uint32_t part : origin) {
            sources.push_back(std::move(readings[part]->sources[next[part]++]));
        }
        return sources;
    }

    const XmlSourceLocation& location_;
    bool sources_;
    ImportLog log_;
    std::vector<std::unique_ptr<MusicXmlPartReader>> parts_;
    std::map<std::string, std::size_t, std::less<>> index_;
    std::map<std::string, std::string> names_; // part names by id
    std::vector<std::string> numbers_;
    std::size_t part_measures_ = 0;
};

constexpr XmlShapeLimits SCORE_SHAPE = {input_limits::MAX_XML_ELEMENTS,
                                        input_limits::MAX_XML_DEPTH};

// The titles and the composer, from the elements before the music; false for any other
// element, which the caller then handles.
bool read_score_titles(XmlPullReader& xml, ScoreTitles& titles) {
    if (xml.named("work")) {
        while (xml.next_child()) {
            if (xml.named("work-title")) {
                titles.work_title = xml.text();
            } else {
                xml.skip_rest();
            }
        }
    } else if (xml.named("movement-title")) {
        titles.movement_title = xml.text();
    } else if (xml.named("identification")) {
        while (xml.next_child()) {
            if (xml.named("creator") && titles.composer.empty() &&
                xml.attribute("type") == "composer") {
                titles.composer = xml.text();
            } else {
                xml.skip_rest();
            }
        }
    } else {
        return false;
    }
    return true;
}

void read_partwise(XmlPullReader& xml, PartCollection& parts, ScoreTitles& titles) {
    while (xml.next_child()) {
        if (read_score_titles(xml, titles)) {
            continue;
        }
        if (xml.named("part-list")) {
            parts.read_part_list(xml);
            continue;
        }
        if (!xml.named("part")) {
            xml.skip_rest();
            continue;
        }
        MusicXmlPartReader& reader = parts.add_part(xml.attribute("id").value_or(""));
        while (xml.next_child()) {
            if (xml.named("measure")) {
                xml.forget_before_element();
                const std::size_t measure_index = reader.measure_count();
                // Only the first part to reach a measure is asked for its number.
                parts.read_measure(reader, xml, measure_index,
                                   parts.is_new_measure(measure_index) ? xml.attribute("number")
                                                                       : std::nullopt);
            } else {
                xml.skip_rest();
            }
        }
    }
}

void read_timewise(XmlPullReader& xml, PartCollection& parts, const XmlSourceLocation& location,
                   ScoreTitles& titles) {
    while (xml.next_child()) {
        if (read_score_titles(xml, titles)) {
            continue;
        }
        if (xml.named("part-list")) {
            parts.read_part_list(xml);
            continue;
        }
        if (!xml.named("measure")) {
            xml.skip_rest();
            continue;
        }
        xml.forget_before_element();
        // A measure that holds no part is no measure of any part.
        const std::size_t measure_index = parts.measure_count();
        const std::optional<std::string_view> number = xml.attribute("number");
        while (xml.next_child()) {
            if (xml.named("part")) {
                const std::size_t part_offset = xml.offset();
                const std::string_view id = xml.attribute("id").value_or("");
                MusicXmlPartReader& reader = parts.part(id);
                if (reader.measure_count() > 0 &&
                    reader.reading().measures.back().measure_index == measure_index) {
                    throw Error("part \"" + std::string(id) + "\" appears twice in one measure",
                                {.line = location.line(part_offset)});
                }
                parts.read_measure(reader, xml, measure_index, number);
            } else {
                xml.skip_rest();
            }
        }
    }
}

Score read_document(XmlPullReader& xml, const XmlSourceLocation& location, ReadDetail detail) {
    try {
        xml.open_document();
        PartCollection parts(location, detail);
        ScoreTitles titles;
        if (xml.named("score-partwise")) {
            read_partwise(xml, parts, titles);
        } else if (xml.named("score-timewise")) {
            read_timewise(xml, parts, location, titles);
        } else {
            throw Error("not a MusicXML score (its document element is <" +
                        std::string(xml.name()) + ">, not <score-partwise> or <score-timewise>)");
        }
        xml.close_document();
        Score score = parts.flatten();
        score.titles = std::move(titles);
        return score;
    } catch (const XmlReadError& error) {
        if (error.kind == XmlReadError::Kind::Limit) {
            throw Error(error.description);
        }
        throw Error("not valid XML (" + error.description + ")",
                    {.line = location.line(static_cast<std::ptrdiff_t>(error.offset))});
    }
}

Score parse_musicxml(const std::string& text, ReadDetail detail) {
    if (!is_ascii_compatible_xml(text)) {
        // Lines in messages count in the text as read; a document converted from UTF-16
        // or UTF-32 has other lines, so its messages give none.
        std::string converted = text;
        convert_xml_to_utf8(converted);
        XmlPullReader xml(converted, SCORE_SHAPE);
        return read_document(xml, XmlSourceLocation(), detail);
    }
    XmlPullReader xml(text, SCORE_SHAPE);
    return read_document(xml, XmlSourceLocation(text), detail);
}

// The root document of an archive as it inflates, measure by measure, so that it is never
// held whole; none when it cannot be read so. A document in UTF-16 or UTF-32 must be
// converted whole first; one that cannot be read is read again whole for the error, which
// then gives its line.
std::optional<Score> read_streamed(MxlRootStream& stream, ReadDetail detail) {
    try {
        if (!is_ascii_compatible_xml(stream.head())) {
            return std::nullopt;
        }
        XmlPullReader xml(stream, SCORE_SHAPE);
        return read_document(xml, XmlSourceLocation(), detail);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Below this size a compressed score's document is inflated whole: libdeflate in one call
// costs half what inflating in pieces does, and the document costs little memory.
constexpr std::uint64_t STREAM_FROM_BYTES = 2u << 20;

// A plain document read from its file as it arrives, never held whole; none for an archive,
// a document in UTF-16 or UTF-32, or a file that cannot be read so, which are read whole,
// as is one that cannot be read, for its error.
std::optional<Score> read_plain_streamed(const std::filesystem::path& path, ReadDetail detail) {
    try {
        std::unique_ptr<XmlFileSource> source =
            XmlFileSource::open(path, input_limits::MAX_FILE_BYTES);
        if (!source || looks_like_zip(source->head()) || !is_ascii_compatible_xml(source->head())) {
            return std::nullopt;
        }
        XmlPullReader xml(*source, SCORE_SHAPE);
        return read_document(xml, XmlSourceLocation(), detail);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

Score parse_score_bytes(const std::string& bytes, ReadDetail detail) {
    if (!looks_like_zip(bytes)) {
        return parse_musicxml(bytes, detail);
    }
    MxlRoot root = open_mxl_root(bytes, STREAM_FROM_BYTES);
    if (root.stream) {
        if (std::optional<Score> streamed = read_streamed(*root.stream, detail)) {
            return std::move(*streamed);
        }
        root.stream.reset();
        root.whole = extract_mxl_root(bytes);
    }
    try {
        return parse_musicxml(root.whole.text, detail);
    } catch (Error& error) {
        error.add_member(root.whole.member);
        throw;
    }
}

ArchivedScore read_archive_keeping_root(std::string_view archive, ReadDetail detail,
                                        std::size_t spare_percent) {
    ArchivedScore read;
    read.root = extract_mxl_root(archive, input_limits::MAX_MXL_UNCOMPRESSED_BYTES, spare_percent);
    try {
        read.score = parse_musicxml(read.root.text, detail);
    } catch (Error& error) {
        error.add_member(read.root.member);
        throw;
    }
    return read;
}

std::optional<Score> read_mxl_as_it_inflates(std::string_view archive, ReadDetail detail) {
    try {
        MxlRoot root = open_mxl_root(archive, 0);
        return root.stream ? read_streamed(*root.stream, detail) : std::nullopt;
    } catch (const Error&) {
        return std::nullopt;
    }
}

Score read_score(const std::filesystem::path& path, ReadDetail detail) {
    try {
        if (std::optional<Score> streamed = read_plain_streamed(path, detail)) {
            return std::move(*streamed);
        }
        return parse_score_bytes(read_bounded_file(path), detail);
    } catch (Error& error) {
        error.add_file(path.string());
        throw;
    }
}

} // namespace tonvale
