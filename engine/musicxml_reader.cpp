#include "engine/musicxml_reader.hpp"

#include "engine/bounded_file.hpp"
#include "engine/error.hpp"
#include "engine/input_limits.hpp"
#include "engine/measure_alignment.hpp"
#include "engine/musicxml_part_reader.hpp"
#include "engine/mxl_archive.hpp"
#include "engine/timeline_order.hpp"
#include "engine/xml_pull_reader.hpp"
#include "engine/xml_source_location.hpp"
#include "engine/xml_utf8.hpp"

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
// part wherever it appears.
class PartCollection {
public:
    explicit PartCollection(const XmlSourceLocation& location) : location_(location) {}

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
        parts_.push_back(std::make_unique<MusicXmlPartReader>(location_, std::string(id)));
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
            throw Error(location_.line_prefix(xml.offset()) + "the score has more than " +
                        std::to_string(input_limits::MAX_PART_MEASURES) +
                        " measures (counted in every part)");
        }
        if (is_new_measure(measure_index)) {
            numbers_.emplace_back(number.value_or(""));
        }
        part.read_measure(xml, measure_index);
    }
    std::size_t measure_count() const { return numbers_.size(); }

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
        align_measures(readings, numbers_, score);
        std::vector<std::vector<TimelineElement>> sequences;
        sequences.reserve(parts_.size());
        for (PartReading* reading : readings) {
            sequences.push_back(std::move(reading->elements));
            std::move(reading->time_signatures.begin(), reading->time_signatures.end(),
                      std::back_inserter(score.time_signatures));
        }
        score.elements = merge_by_offset(std::move(sequences));
        return score;
    }

private:
    const XmlSourceLocation& location_;
    std::vector<std::unique_ptr<MusicXmlPartReader>> parts_;
    std::map<std::string, std::size_t, std::less<>> index_;
    std::vector<std::string> numbers_;
    std::size_t part_measures_ = 0;
};

constexpr XmlShapeLimits SCORE_SHAPE = {input_limits::MAX_XML_ELEMENTS,
                                        input_limits::MAX_XML_DEPTH};

void read_partwise(XmlPullReader& xml, PartCollection& parts) {
    while (xml.next_child()) {
        if (!xml.named("part")) {
            xml.skip_rest();
            continue;
        }
        MusicXmlPartReader& reader = parts.add_part(xml.attribute("id").value_or(""));
        while (xml.next_child()) {
            if (xml.named("measure")) {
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

void read_timewise(XmlPullReader& xml, PartCollection& parts, const XmlSourceLocation& location) {
    while (xml.next_child()) {
        if (!xml.named("measure")) {
            xml.skip_rest();
            continue;
        }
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
                    throw Error(location.line_prefix(part_offset) + "part \"" + std::string(id) +
                                "\" appears twice in one measure");
                }
                parts.read_measure(reader, xml, measure_index, number);
            } else {
                xml.skip_rest();
            }
        }
    }
}

Score parse_musicxml(std::string& text) {
    // Lines in messages count in the text as read; a document converted from UTF-16 or
    // UTF-32 has other lines, so its messages give none.
    XmlSourceLocation location;
    if (!convert_xml_to_utf8(text)) {
        location = XmlSourceLocation(text);
    }
    XmlPullReader xml(text, SCORE_SHAPE);
    try {
        xml.open_document();
        PartCollection parts(location);
        if (xml.named("score-partwise")) {
            read_partwise(xml, parts);
        } else if (xml.named("score-timewise")) {
            read_timewise(xml, parts, location);
        } else {
            throw Error("not a MusicXML score (its document element is <" +
                        std::string(xml.name()) + ">, not <score-partwise> or <score-timewise>)");
        }
        xml.close_document();
        return parts.flatten();
    } catch (const XmlReadError& error) {
        if (error.kind == XmlReadError::Kind::Limit) {
            throw Error(error.description);
        }
        throw Error(location.line_prefix(static_cast<std::ptrdiff_t>(error.offset)) +
                    "not valid XML (" + error.description + ")");
    }
}

} // namespace

Score parse_score_bytes(std::string bytes) {
    if (!looks_like_zip(bytes)) {
        return parse_musicxml(bytes);
    }
    MxlRootDocument root = extract_mxl_root(bytes);
    bytes = std::string();
    try {
        return parse_musicxml(root.text);
    } catch (const Error& error) {
        throw Error(root.member + ": " + error.what());
    }
}

Score read_score(const std::filesystem::path& path) {
    try {
        return parse_score_bytes(read_bounded_file(path));
    } catch (const Error& error) {
        throw Error(path.string() + ": " + error.what());
    }
}

} // namespace tonvale
