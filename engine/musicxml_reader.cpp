#include "engine/musicxml_reader.hpp"

#include "engine/bounded_file.hpp"
#include "engine/error.hpp"
#include "engine/input_limits.hpp"
#include "engine/musicxml_part_reader.hpp"
#include "engine/mxl_archive.hpp"
#include "engine/timeline_order.hpp"
#include "engine/xml_name.hpp"
#include "engine/xml_shape.hpp"
#include "engine/xml_source_location.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace tonvale {
namespace {

// Parts in document order. Timewise scores name a part in every measure; its music is
// read as the same running part wherever it appears.
class PartCollection {
public:
    explicit PartCollection(const XmlSourceLocation& location) : location_(location) {}

    MusicXmlPartReader& part(std::string_view id) {
        auto [found, inserted] = index_.try_emplace(id, parts_.size());
        if (inserted) {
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
        return score;
    }

private:
    const XmlSourceLocation& location_;
    std::vector<std::unique_ptr<MusicXmlPartReader>> parts_;
    std::unordered_map<std::string_view, std::size_t> index_;
};

template <std::size_t N> bool name_is_node(pugi::xml_node node, const char (&name)[N]) {
    return name_is(node.name(), name);
}

constexpr XmlShapeLimits SCORE_SHAPE = {input_limits::MAX_XML_ELEMENTS,
                                        input_limits::MAX_XML_DEPTH};

Score parse_musicxml(std::string& text) {
    // Checked on the bytes before parsing where the encoding allows, so that an absurd
    // document never gets as far as a tree in memory.
    const bool checked_as_text = is_ascii_compatible_xml(text);
    if (checked_as_text) {
        check_xml_text_shape(text, SCORE_SHAPE);
    }
    pugi::xml_document document;
    // In place: the text is not copied. Default flags (no entity expansion, no DTD) plus
    // embedded text: an element's text is stored in the element itself instead of a
    // node of its own, which halves the nodes that a score makes and the walk visits.
    pugi::xml_parse_result parsed = document.load_buffer_inplace(
        text.data(), text.size(), pugi::parse_default | pugi::parse_embed_pcdata);
    XmlSourceLocation location;
    if (parsed.encoding == pugi::encoding_utf8) {
        location = XmlSourceLocation(text);
    }
    if (!parsed) {
        throw Error(location.line_prefix(parsed.offset) + "not valid XML (" + parsed.description() +
                    ")");
    }
    pugi::xml_node root = document.document_element();
    if (!checked_as_text) {
        check_xml_tree_shape(root, SCORE_SHAPE);
    }
    PartCollection parts(location);
    if (name_is_node(root, "score-partwise")) {
        for (pugi::xml_node part = root.first_child(); part; part = part.next_sibling()) {
            if (!name_is_node(part, "part")) {
                continue;
            }
            MusicXmlPartReader& reader = parts.anonymous_part();
            for (pugi::xml_node measure = part.first_child(); measure;
                 measure = measure.next_sibling()) {
                if (name_is_node(measure, "measure")) {
                    reader.read_measure(measure);
                }
            }
        }
    } else if (name_is_node(root, "score-timewise")) {
        for (pugi::xml_node measure = root.first_child(); measure;
             measure = measure.next_sibling()) {
            if (!name_is_node(measure, "measure")) {
                continue;
            }
            for (pugi::xml_node part = measure.first_child(); part; part = part.next_sibling()) {
                if (name_is_node(part, "part")) {
                    parts.part(part.attribute("id").value()).read_measure(part);
                }
            }
        }
    } else {
        throw Error("not a MusicXML score (its document element is <" + std::string(root.name()) +
                    ">, not <score-partwise> or <score-timewise>)");
    }
    return parts.flatten();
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
