#include "engine/error.hpp"
#include "engine/musicxml_reader.hpp"
#include "engine/xml_shape.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace tonvale {
namespace {

// "elements", "depth" or nothing: what the check refuses.
std::optional<std::string> text_verdict(const std::string& xml, XmlShapeLimits limits) {
    try {
        check_xml_text_shape(xml, limits);
        return std::nullopt;
    } catch (const Error& error) {
        return std::string(error.what()).find("nesting depth") != std::string::npos ? "depth"
                                                                                     : "elements";
    }
}

std::optional<std::string> tree_verdict(const std::string& xml, XmlShapeLimits limits) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    try {
        check_xml_tree_shape(document.document_element(), limits);
        return std::nullopt;
    } catch (const Error& error) {
        return std::string(error.what()).find("nesting depth") != std::string::npos ? "depth"
                                                                                     : "elements";
    }
}

TEST(XmlShape, CountsStartTagsAndNesting) {
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- a comment -->\n"
                            "<a x=\"1\"><b/><c>text</c><d><e/></d></a>";
    struct Case {
        XmlShapeLimits limits;
        std::optional<std::string> verdict;
    };
    for (const Case& c : {Case{{5, 3}, std::nullopt}, Case{{4, 3}, "elements"},
                          Case{{5, 2}, "depth"}, Case{{100, 100}, std::nullopt}}) {
        EXPECT_EQ(text_verdict(xml, c.limits), c.verdict)
            << c.limits.max_elements << " " << c.limits.max_depth;
        EXPECT_EQ(tree_verdict(xml, c.limits), c.verdict)
            << c.limits.max_elements << " " << c.limits.max_depth;
    }
}

// Random well-formed documents (tags, self-closing tags, text and attributes of random
// lengths, so that markup falls anywhere in the sixteen-byte blocks): the check on the
// bytes agrees with the check on the parsed tree for every pair of limits.
TEST(XmlShape, TextCheckAgreesWithTreeCheck) {
    std::mt19937 random(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int round = 0; round < 200; ++round) {
        std::string xml;
        int depth = 0;
        int elements = 0;
        auto open = [&] {
            xml += "<n";
            if (pick(2) == 0) {
                xml += " a=\"" + std::string(static_cast<std::size_t>(pick(20)), 'v') + "\"";
            }
            ++elements;
        };
        open();
        xml += ">";
        ++depth;
        // Some long enough to span several of the chunks the check sums at once.
        const int steps = 1 + pick(round % 4 == 0 ? 6000 : 300);
        for (int step = 0; step < steps; ++step) {
            const int what = pick(4);
            if (what == 0) {
                open();
                xml += ">";
                ++depth;
            } else if (what == 1 && depth > 1) {
                xml += "</n>";
                --depth;
            } else if (what == 2) {
                open();
                xml += "/>";
            } else {
                xml += std::string(static_cast<std::size_t>(pick(30)), 't');
            }
        }
        for (; depth > 0; --depth) {
            xml += "</n>";
        }
        for (std::size_t max_depth : {1, 2, 5, 10, 40, 1000}) {
            for (int max_elements : {1, elements - 1, elements, 100000}) {
                const XmlShapeLimits limits{static_cast<std::size_t>(std::max(max_elements, 0)),
                                            max_depth};
                ASSERT_EQ(text_verdict(xml, limits).has_value(),
                          tree_verdict(xml, limits).has_value())
                    << xml << " " << limits.max_elements << " " << max_depth;
            }
        }
    }
}

std::string score_with(const std::string& inside_direction) {
    return "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">"
           "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>"
           "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration></note>"
           "<direction>" +
           inside_direction + "</direction></measure></part></score-partwise>";
}

std::string nested(int levels) {
    std::string text;
    for (int level = 0; level < levels; ++level) {
        text += "<a>";
    }
    for (int level = 0; level < levels; ++level) {
        text += "</a>";
    }
    return text;
}

// UTF-16 with a byte-order mark, little-endian, from ASCII.
std::string utf16(const std::string& ascii) {
    std::string bytes = "\xff\xfe";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(XmlShape, ScoreReaderRefusesDeepNestingInAnyEncoding) {
    // The score's own nesting (score-partwise, part, measure, direction) plus the nest.
    EXPECT_NO_THROW(parse_score_bytes(score_with(nested(900))));
    EXPECT_NO_THROW(parse_score_bytes(utf16(score_with(nested(900)))));
    for (const std::string& bytes :
         {score_with(nested(100'000)), utf16(score_with(nested(2'000)))}) {
        try {
            parse_score_bytes(bytes);
            ADD_FAILURE() << "deep nesting read";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("nesting depth of the XML exceeds 1000"),
                      std::string::npos)
                << error.what();
        }
    }
}

} // namespace
} // namespace tonvale
