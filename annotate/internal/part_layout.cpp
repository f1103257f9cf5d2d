#include "annotate/internal/part_layout.hpp"

#include "base/decimal_text.hpp"
#include "base/error.hpp"
#include "base/input_limits.hpp"
#include "base/text.hpp"
#include "musicxml/part_clock.hpp"
#include "xml/xml_pull_reader.hpp"
#include "xml/xml_source_location.hpp"

#include <algorithm>
#include <map>

namespace tonvale {
namespace {

constexpr XmlShapeLimits SCORE_SHAPE = {input_limits::MAX_XML_ELEMENTS,
                                        input_limits::MAX_XML_DEPTH};

// A duration or a number of divisions: an exact decimal, never negative.
Rational quantity(std::string_view text, const char* what) {
    const Rational value = parse_decimal(trimmed(text));
    if (value < Rational()) {
        throw Error(std::string(what) + " is negative: \"" + std::string(trimmed(text)) + "\"");
    }
    return value;
}

std::string shown_id(const std::string& id) {
    return id.empty() ? std::string("(without id)") : "\"" + id + "\"";
}

// Walks the measures of the part being annotated with the score reader's clock: a note
// that does not continue a chord moves it on (a grace note takes no time), <backup>
// moves it back no further than the measure's start, <forward> moves it on, and
// <divisions> carry from measure to measure. Places are kept from the measure's start:
// the score's measure starts, as the reader put the parts in step, place them in time.
class MeasureScanner {
public:
    MeasureScanner(const std::string& document, const XmlSourceLocation& location)
        : document_(document), location_(location) {}

    // The element the reader has just opened holds the measure's content.
    MeasureLayout scan(XmlPullReader& xml) {
        MeasureLayout measure;
        clock_.start_measure();
        measure_start_ = clock_.now().quarters();
        while (xml.next_child()) {
            const std::size_t tag = xml.offset();
            try {
                read_child(xml, tag, measure);
            } catch (const Error& error) {
                throw Error(location_.line_prefix(static_cast<std::ptrdiff_t>(tag)) + error.what());
            }
        }
        const std::size_t end_tag = document_.rfind('<', xml.position() - 1);
        measure.points.push_back(point(end_tag, false));
        return measure;
    }

private:
    void read_child(XmlPullReader& xml, std::size_t tag, MeasureLayout& measure) {
        if (xml.named("note")) {
            read_note(xml, tag, measure);
        } else if (xml.named("backup")) {
            measure.points.push_back(point(tag, false));
            clock_.back(ticks(first_child_text(xml, "duration")));
        } else if (xml.named("forward")) {
            measure.points.push_back(point(tag, false));
            clock_.advance(ticks(first_child_text(xml, "duration")));
        } else if (xml.named("attributes")) {
            read_divisions(xml);
        } else {
            xml.skip_rest();
        }
    }

    void read_note(XmlPullReader& xml, std::size_t tag, MeasureLayout& measure) {
        bool chord = false;
        bool grace = false;
        bool rest = false;
        std::optional<std::string_view> duration;
        // A note's chord and grace marks come before its <duration>; nothing after it
        // matters here.
        while (xml.next_child()) {
            if (xml.named("duration")) {
                duration = xml.text();
                xml.skip_rest();
                break;
            }
            chord = chord || xml.named("chord");
            grace = grace || xml.named("grace");
            rest = rest || xml.named("rest");
            xml.skip_rest();
        }
        if (chord) {
            return;
        }
        // A grace note leans on the note after it, which starts at the same time: a
        // harmony goes before that one.
        measure.points.push_back(point(tag, !grace, rest));
        if (!grace) {
            clock_.advance(ticks(duration));
        }
    }

    void read_divisions(XmlPullReader& xml) {
        while (xml.next_child()) {
            if (xml.named("divisions")) {
                const Rational divisions = quantity(xml.text(), "<divisions>");
                if (divisions == Rational()) {
                    throw Error("<divisions> must be positive");
                }
                clock_.set_divisions(divisions);
            } else {
                xml.skip_rest();
            }
        }
    }

    static PartClock::Ticks ticks(std::optional<std::string_view> duration) {
        if (!duration) {
            throw Error("no <duration>");
        }
        return PartClock::Ticks::of(quantity(*duration, "a duration"));
    }

    InsertionPoint point(std::size_t byte, bool note_starts, bool rest = false) const {
        return {byte, clock_.now().quarters() - measure_start_, clock_.divisions(), note_starts,
                rest};
    }

    const std::string& document_;
    const XmlSourceLocation& location_;
    PartClock clock_;
    Rational measure_start_; // on the clock
};

// Measures per part, parts in order of first appearance.
class MeasureCounts {
public:
    // A partwise score's parts are parts of their own even when they share an id.
    std::size_t new_part(const std::string& id) {
        counts_.push_back({id, 0});
        return counts_.size() - 1;
    }
    // A timewise score names its part in every measure.
    std::size_t part_named(const std::string& id) {
        auto [it, inserted] = index_.try_emplace(id, counts_.size());
        if (inserted) {
            new_part(id);
        }
        return it->second;
    }
    void add_measure(std::size_t part) { ++counts_[part].second; }

    std::string part_list() const {
        std::string list;
        for (const auto& [id, count] : counts_) {
            list += (list.empty() ? "" : ", ") + shown_id(id);
        }
        return list;
    }

    void check_in_step(std::size_t target) const {
        if (counts_[target].second == 0) {
            throw Error("part " + shown_id(counts_[target].first) +
                        " has no measures to put harmonies in");
        }
        const bool in_step = std::all_of(counts_.begin(), counts_.end(), [&](const auto& part) {
            return part.second == counts_[target].second;
        });
        if (!in_step) {
            std::string list;
            for (const auto& [id, count] : counts_) {
                list += (list.empty() ? "" : ", ") + shown_id(id) + ": " + std::to_string(count);
            }
            throw Error("the parts have different numbers of measures (" + list +
                        "), so harmonies placed by one part's measures would not line up "
                        "with the others'");
        }
    }

private:
    std::map<std::string, std::size_t> index_;
    std::vector<std::pair<std::string, std::size_t>> counts_;
};

struct LayoutReader {
    const std::optional<std::string>& wanted;
    MeasureScanner scanner;
    MeasureCounts counts;
    PartLayout layout;
    std::optional<std::size_t> target; // among the counted parts

    // Whether the part is the one annotated: the first part with the id asked for, or
    // the first part when none is.
    bool is_target(std::size_t part, const std::string& id) {
        if (!target && (!wanted || *wanted == id)) {
            target = part;
            layout.part_id = id;
        }
        return target == part;
    }

    void read_partwise(XmlPullReader& xml) {
        while (xml.next_child()) {
            if (!xml.named("part")) {
                xml.skip_rest();
                continue;
            }
            const std::string id(xml.attribute("id").value_or(""));
            const std::size_t part = counts.new_part(id);
            const bool annotated = is_target(part, id);
            while (xml.next_child()) {
                if (!xml.named("measure")) {
                    xml.skip_rest();
                    continue;
                }
                counts.add_measure(part);
                if (annotated) {
                    layout.measures.push_back(scanner.scan(xml));
                } else {
                    xml.skip_rest();
                }
            }
        }
    }

    void read_timewise(XmlPullReader& xml) {
        while (xml.next_child()) {
            if (!xml.named("measure")) {
                xml.skip_rest();
                continue;
            }
            while (xml.next_child()) {
                if (!xml.named("part")) {
                    xml.skip_rest();
                    continue;
                }
                const std::string id(xml.attribute("id").value_or(""));
                const std::size_t part = counts.part_named(id);
                counts.add_measure(part);
                if (is_target(part, id)) {
                    layout.measures.push_back(scanner.scan(xml));
                } else {
                    xml.skip_rest();
                }
            }
        }
    }
};

} // namespace

PartLayout read_part_layout(const std::string& document,
                            const std::optional<std::string>& part_id) {
    const XmlSourceLocation location(document);
    XmlPullReader xml(document, SCORE_SHAPE);
    LayoutReader reader{part_id, MeasureScanner(document, location), {}, {}};
    try {
        xml.open_document();
        if (xml.named("score-partwise")) {
            reader.read_partwise(xml);
        } else if (xml.named("score-timewise")) {
            reader.read_timewise(xml);
        } else {
            throw Error("not a MusicXML score (its document element is <" +
                        std::string(xml.name()) + ">)");
        }
        xml.close_document();
    } catch (const XmlReadError& error) {
        if (error.kind == XmlReadError::Kind::Limit) {
            throw Error(error.description);
        }
        throw Error(location.line_prefix(static_cast<std::ptrdiff_t>(error.offset)) +
                    "not valid XML (" + error.description + ")");
    }
    if (!reader.target) {
        const std::string parts = reader.counts.part_list();
        throw Error(part_id ? "the score has no part \"" + *part_id + "\"" +
                                  (parts.empty() ? "" : " (its parts: " + parts + ")")
                            : std::string("the score has no parts"));
    }
    reader.counts.check_in_step(*reader.target);
    return std::move(reader.layout);
}

} // namespace tonvale
