#include "engine/musicxml_reader.hpp"

#include "engine/bounded_file.hpp"
#include "engine/error.hpp"
#include "engine/input_limits.hpp"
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
#include <string>
#include <string_view>

namespace tonvale {
namespace {

// Parts in document order. Timewise scores name a part in every measure; its music is
// read as the same running part wherever it appears.
class PartCollection {
public:
    explicit PartCollection(const XmlSourceLocation& location) : location_(location) {}

    MusicXmlPartReader& part(std::string_view id) {
        auto found = index_.find(id);
        if (found == index_.end()) {
            found = index_.emplace(std::string(id), parts_.size()).first;
            parts_.push_back(std::make_unique<MusicXmlPartReader>(location_));
        }
        return *parts_[found->second];
    }
    MusicXmlPartReader& anonymous_part() {
        parts_.push_back(std::make_unique<MusicXmlPartReader>(location_));
        return *parts_.back();
    }

    // The parts' notes merged by offset (each part is in offset order already), equal
    // offsets in part order, then document order; time signatures part after part.
    Score flatten() {
        Score score;
        std::size_t elements = 0;
        std::vector<std::vector<TimelineElement>> sequences;
        sequences.reserve(parts_.size());
        for (const auto& part : parts_) {
            elements += part->elements().size();
            sequences.push_back(std::move(part->elements()));
            std::move(part->time_signatures().begin(), part->time_signatures().end(),
                      std::back_inserter(score.time_signatures));
        }
        if (elements > input_limits::MAX_TIMELINE_ELEMENTS) {
            throw Error("the score has more than " +
                        std::to_string(input_limits::MAX_TIMELINE_ELEMENTS) + " notes");
        }
        score.elements = merge_by_offset(std::move(sequences));
        score.part_count = parts_.size();
        return score;
    }

private:
    const XmlSourceLocation& location_;
    std::vector<std::unique_ptr<MusicXmlPartReader>> parts_;
    std::map<std::string, std::size_t, std::less<>> index_;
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
        if (!xml.named("part")) {
            xml.skip_rest();
            continue;
        }
        MusicXmlPartReader& reader = parts.anonymous_part();
        while (xml.next_child()) {
            if (xml.named("measure")) {
                reader.read_measure(xml);
            } else {
                xml.skip_rest();
            }
        }
    }
}

void read_timewise(XmlPullReader& xml, PartCollection& parts, ScoreTitles& titles) {
    while (xml.next_child()) {
        if (read_score_titles(xml, titles)) {
            continue;
        }
        if (!xml.named("measure")) {
            xml.skip_rest();
            continue;
        }
        while (xml.next_child()) {
            if (xml.named("part")) {
                parts.part(xml.attribute("id").value_or("")).read_measure(xml);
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
        ScoreTitles titles;
        if (xml.named("score-partwise")) {
            read_partwise(xml, parts, titles);
        } else if (xml.named("score-timewise")) {
            read_timewise(xml, parts, titles);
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
