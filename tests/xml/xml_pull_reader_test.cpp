#include "base/error.hpp"
#include "byte_sources.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/xml_pull_reader.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tonvale {
namespace {

constexpr XmlShapeLimits NO_LIMITS = {1'000'000, 1'000};

// The element the reader has just opened, as text: "name{a}[children]", where the
// value of an attribute a shows in braces and elements named t show their text instead
// of their children: "t{a}=text;".
void dump_open_element(XmlPullReader& xml, std::string& out) {
    out += xml.name();
    if (std::optional<std::string_view> a = xml.attribute("a")) {
        out += "{" + std::string(*a) + "}";
    }
    if (xml.name() == "t") {
        out += "=" + std::string(xml.text()) + ";";
        return;
    }
    out += "[";
    while (xml.next_child()) {
        dump_open_element(xml, out);
    }
    out += "]";
}

using TrickleSteps = std::vector<std::size_t>;
const TrickleSteps EVERY_FEW_BYTES = {1, 7};

template <typename Walk> std::string walk_in_memory(const std::string& text, Walk walk) {
    XmlPullReader xml(text, NO_LIMITS);
    return walk(xml);
}

// What `walk` makes of the document in memory; the same document read as it trickles in
// must give the same.
template <typename Walk>
std::string walk_both_ways(const std::string& text, Walk walk, const TrickleSteps& steps) {
    const std::string in_memory = walk_in_memory(text, walk);
    for (std::size_t step : steps) {
        testing::TrickleSource source(text, step);
        XmlPullReader xml(source, NO_LIMITS);
        EXPECT_EQ(walk(xml), in_memory) << "read " << step << " bytes at a time: " << text;
    }
    return in_memory;
}

std::string dump_with_reader(const std::string& text, const TrickleSteps& steps = EVERY_FEW_BYTES) {
    return walk_both_ways(
        text,
        [](XmlPullReader& xml) {
            xml.open_document();
            std::string out;
            dump_open_element(xml, out);
            xml.close_document();
            return out;
        },
        steps);
}

// The same picture of pugixml's tree.
void dump_node(pugi::xml_node node, std::string& out) {
    out += node.name();
    if (pugi::xml_attribute a = node.attribute("a")) {
        out += "{" + std::string(a.value()) + "}";
    }
    if (std::string(node.name()) == "t") {
        out += "=" + std::string(node.child_value()) + ";";
        return;
    }
    out += "[";
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            dump_node(child, out);
        }
    }
    out += "]";
}

std::optional<std::string> dump_with_pugixml(const std::string& text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        return std::nullopt;
    }
    std::string out;
    dump_node(document.document_element(), out);
    return out;
}

std::optional<XmlReadError> read_through(XmlPullReader& xml) {
    try {
        xml.open_document();
        xml.skip_rest();
        xml.close_document();
    } catch (const XmlReadError& error) {
        return error;
    }
    return std::nullopt;
}

// The error of a document in memory; read as it trickles in, the document gives the same.
std::optional<XmlReadError> read_error(const std::string& text, XmlShapeLimits limits = NO_LIMITS,
                                       const TrickleSteps& steps = EVERY_FEW_BYTES) {
    XmlPullReader in_memory(text, limits);
    const std::optional<XmlReadError> error = read_through(in_memory);
    for (std::size_t step : steps) {
        testing::TrickleSource source(text, step);
        XmlPullReader trickled(source, limits);
        const std::optional<XmlReadError> same = read_through(trickled);
        EXPECT_EQ(same.has_value(), error.has_value()) << text;
        if (same && error) {
            EXPECT_EQ(same->kind, error->kind) << text;
            EXPECT_EQ(same->offset, error->offset) << text;
            EXPECT_EQ(same->description, error->description) << text;
        }
    }
    return error;
}

TEST(XmlPullReader, WalksElementsAttributesAndText) {
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE r PUBLIC \"-//x//DTD y//EN\" \"http://example.org/y.dtd\" [\n"
        "  <!ENTITY e \"a > b ]\"> <!-- a ] > comment --> <?pi ] > ?>\n]>\n"
        "<!-- before --><r a='1 &amp; &#50;'>\n"
        "  <t>  7 </t><t a=\"&lt;&#x263A;&gt;\"><!-- c --> \n <![CDATA[<raw>&amp;]]>x</t>\n"
        "  <n><skipped><t>gone</t></skipped><t>&#65;&unknown;&amp;</t></n>\n"
        "  <t/><t></t><t>   </t><t>first<b/>second</t><t><b>inner</b></t>\n"
        "</r><?after?>\n<!-- end -->\n";
    EXPECT_EQ(dump_with_reader(xml),
              "r{1 & 2}[t=  7 ;t{<\u263A>}=<raw>&amp;;n[skipped[t=gone;]t=A&unknown;&;]"
              "t=;t=;t=;t=first;t=;]");
    EXPECT_EQ(dump_with_pugixml(xml), dump_with_reader(xml));

    // Leaving an element after some of its children; offsets point at the '<'.
    std::string text = "<r>\n<a><b/><c>x</c><d/></a><e k=\"v\"/></r>";
    XmlPullReader reader(text, NO_LIMITS);
    reader.open_document();
    ASSERT_TRUE(reader.next_child());
    EXPECT_EQ(reader.name(), "a");
    EXPECT_EQ(reader.offset(), 4u);
    ASSERT_TRUE(reader.next_child());
    EXPECT_EQ(reader.name(), "b");
    EXPECT_EQ(reader.attribute("k"), std::nullopt);
    EXPECT_FALSE(reader.next_child());
    reader.skip_rest(); // the rest of <a>
    ASSERT_TRUE(reader.next_child());
    EXPECT_EQ(reader.name(), "e");
    EXPECT_EQ(reader.attribute("k"), "v");
    EXPECT_EQ(reader.text(), "");
    EXPECT_FALSE(reader.next_child());
    EXPECT_NO_THROW(reader.close_document());
}

TEST(XmlPullReader, RefusesMalformedDocumentsWhereTheyBreak) {
    struct Case {
        std::string xml;
        std::size_t offset;
        std::string description; // a part of it
    };
    const std::vector<Case> cases = {
        {"", 0, "no document element"},
        {"  \n ", 4, "no document element"},
        {"just text", 0, "text before the document element"},
        {"<r><a></b></r>", 6, "the end tag </b> does not match <a>"},
        {"<r><a></ab></r>", 6, "does not match <a>"},
        {"<r><a>", 6, "ends before <a> is closed"},
        {"<r><a", 3, "start tag <a> is not closed"},
        {"<r><a b=\"1\"", 3, "start tag <a> is not closed"},
        {"<r><a b></a></r>", 7, "without a value"},
        {"<r><a b=c></a></r>", 8, "without quotes"},
        {"<r><a b=\"1\"c=\"2\"></a></r>", 11, "malformed start tag <a>"},
        {"<r><a b=\"1<\"/></r>", 10, "'<' inside an attribute value"},
        {"<r><a b=\"1/></r>", 12, "'<' inside an attribute value"},
        {"<r><a b=\"1/>", 3, "start tag <a> is not closed"},
        {"<r>< a/></r>", 3, "malformed start tag"},
        {"<r></ r></r>", 3, "does not match <r>"},
        {"<r></r", 3, "end tag </r is not closed"},
        {"<r></r x>", 3, "malformed end tag </r>"},
        {"<r><!-- x -></r>", 3, "comment that is not closed"},
        {"<r><![CDATA[x]></r>", 3, "CDATA section that is not closed"},
        {"<r><? x ?></r>", 3, "malformed processing instruction"},
        {"<r><?x </r>", 3, "processing instruction that is not closed"},
        {"<r><!ELEMENT x></r>", 3, "malformed declaration"},
        {"<r><!DOCTYPE r></r>", 3, "document type declaration inside"},
        {"<!DOCTYPE r [ <!ENTITY e \"x> <r/>", 0, "document type declaration that is not"},
        {"<!DOCTYPE a><!DOCTYPE b><r/>", 12, "a second document type declaration"},
        {"<r/>text", 4, "text after the document element"},
        {"<r/><r/>", 4, "a second document element"},
        {"<![CDATA[x]]><r/>", 0, "CDATA section outside"},
    };
    for (const Case& c : cases) {
        std::optional<XmlReadError> error = read_error(c.xml);
        ASSERT_TRUE(error) << c.xml;
        EXPECT_EQ(error->kind, XmlReadError::Kind::Syntax) << c.xml;
        EXPECT_EQ(error->offset, c.offset) << c.xml << ": " << error->description;
        EXPECT_NE(error->description.find(c.description), std::string::npos)
            << c.xml << ": " << error->description;
    }
}

TEST(XmlPullReader, CountsElementsAndNesting) {
    const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- <x><y><z> -->\n"
                            "<a x=\"1\"><b/><c>text <![CDATA[<q><q>]]></c><d><e/></d></a>";
    struct Case {
        XmlShapeLimits limits;
        std::optional<std::string> refused; // a part of the message
    };
    for (const Case& c : {Case{{5, 3}, std::nullopt}, Case{{4, 3}, "more than 4 elements"},
                          Case{{5, 2}, "nesting depth of the XML exceeds 2 levels"},
                          Case{{100, 100}, std::nullopt}}) {
        std::optional<XmlReadError> error = read_error(xml, c.limits);
        ASSERT_EQ(error.has_value(), c.refused.has_value()) << c.limits.max_elements;
        if (error) {
            EXPECT_EQ(error->kind, XmlReadError::Kind::Limit);
            EXPECT_NE(error->description.find(*c.refused), std::string::npos) << error->description;
        }
    }
}

// pugixml writes a character reference beyond Unicode as bytes that are not UTF-8; the
// reader leaves it as written.
bool has_reference_beyond_unicode(const std::string& text) {
    for (std::size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 1)) {
        const bool hex = at + 2 < text.size() && text[at + 2] == 'x';
        const std::size_t digits = at + (hex ? 3 : 2);
        const std::size_t end =
            text.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789", digits);
        if (end != std::string::npos && text[end] == ';' && end > digits &&
            std::stoull(text.substr(digits, std::min<std::size_t>(end - digits, 12)), nullptr,
                        hex ? 16 : 10) > 0x10FFFF) {
            return true;
        }
    }
    return false;
}

// Random documents (elements, attributes in both quotes, text with references, comments,
// CDATA sections, processing instructions, a document type declaration), whole and then
// with one random edit each: the reader never accepts a document that pugixml refuses,
// and whenever it accepts one it reads the same elements, attributes and texts.
TEST(XmlPullReader, AgreesWithPugixmlOnRandomAndBrokenDocuments) {
    std::mt19937 random(11);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const std::vector<std::string> texts = {"x",      " ",        "\n",    "12",
                                            "&amp;",  "&lt;",     "&#65;", "&#x263A;",
                                            "&nope;", "\xC3\xA9", "]]",    "a-b"};
    const std::vector<std::string> edits = {"<", ">", "/", "&", "\"", "'",   "=",    "!",   "?",
                                            "[", "]", "-", " ", "a",  "<t>", "</t>", "<!--"};
    auto random_text = [&] {
        std::string text;
        for (int i = pick(4); i > 0; --i) {
            text += texts[static_cast<std::size_t>(pick(static_cast<int>(texts.size())))];
        }
        return text;
    };
    int accepted_edits = 0;
    for (int round = 0; round < 300; ++round) {
        std::string xml = pick(3) == 0 ? "<?xml version=\"1.0\"?>\n" : "";
        if (pick(3) == 0) {
            xml += "<!DOCTYPE r [<!ENTITY e 'v>w'><!-- ]> --><?p ]>?>]>\n";
        }
        xml += "<r>";
        std::vector<std::string> open = {"r"};
        for (int step = pick(60); step > 0; --step) {
            switch (pick(7)) {
            case 0:
                xml += "<n" + std::string(pick(2) ? " a=\"" + random_text() + "\"" : "") + ">";
                open.push_back("n");
                break;
            case 1:
                xml += "<t b='" + random_text() + "'" + (pick(2) ? " a='v'" : "") + ">" +
                       random_text() + "</t>";
                break;
            case 2:
                if (open.size() > 1) {
                    xml += "</" + open.back() + ">";
                    open.pop_back();
                }
                break;
            case 3:
                xml += "<!--" + random_text() + "-->";
                break;
            case 4:
                xml += "<t><![CDATA[" + random_text() + "]]>" + random_text() + "</t>";
                break;
            case 5:
                xml += pick(2) ? "<?pi " + random_text() + "?>" : "<e/>";
                break;
            default:
                xml += random_text();
                break;
            }
        }
        for (auto name = open.rbegin(); name != open.rend(); ++name) {
            xml += "</" + *name + ">";
        }
        ASSERT_EQ(dump_with_pugixml(xml), dump_with_reader(xml, {5})) << xml;

        for (int edit = 0; edit < 20; ++edit) {
            std::string broken = xml;
            const auto at = static_cast<std::size_t>(pick(static_cast<int>(broken.size())));
            if (pick(2) == 0) {
                broken.erase(at, 1 + static_cast<std::size_t>(pick(3)));
            } else {
                broken.insert(
                    at, edits[static_cast<std::size_t>(pick(static_cast<int>(edits.size())))]);
            }
            std::optional<std::string> ours;
            try {
                ours = dump_with_reader(broken, {5});
            } catch (const XmlReadError&) {
            }
            if (!ours) {
                read_error(broken, NO_LIMITS, {5});
            }
            if (ours && !has_reference_beyond_unicode(broken)) {
                ++accepted_edits;
                ASSERT_EQ(dump_with_pugixml(broken), ours) << broken;
            }
        }
    }
    EXPECT_GT(accepted_edits, 100); // the edits did not all break the documents
}

// Records read one by one, each marked when it opens, with a view of its attribute kept
// while its children are read: the reader moves its window under records far longer than
// a read, and still gives every value and offset as the document in memory does.
TEST(XmlPullReader, ReadsALongDocumentAsItArrivesRecordByRecord) {
    std::string text = "<?xml version=\"1.0\"?>\n<r>";
    for (int i = 0; i < 30'000; ++i) {
        text += "<m n=\"" + std::to_string(i) + "\"><t>value " + std::to_string(i * 7) +
                "</t><u a='x'/></m>\n";
        if (i == 9'000) {
            text += "<m n=\"long\"><t>" + std::string(700'000, 'x') + "</t></m>";
        }
        if (i == 20'000) {
            text += "<!--" + std::string(300'000, '-' + 1) + "--><m n=\"" +
                    std::string(400'000, 'a') + "\"/>";
        }
    }
    text += "</r>";
    auto walk = [](XmlPullReader& xml) {
        std::string out;
        xml.open_document();
        while (xml.next_child()) {
            xml.forget_before_element();
            const std::size_t offset = xml.offset();
            const std::string_view number = xml.attribute("n").value_or("");
            std::string values;
            while (xml.next_child()) {
                if (xml.named("t")) {
                    values += xml.text().substr(0, 12);
                } else {
                    xml.skip_rest();
                }
            }
            out += std::to_string(offset) + ":" + std::string(number.substr(0, 12)) + "=" + values +
                   ";";
        }
        xml.close_document();
        return out;
    };
    const std::string in_memory = walk_in_memory(text, walk);
    for (std::size_t step : {std::size_t{4096}, std::size_t{1} << 20}) {
        testing::TrickleSource source(text, step);
        XmlPullReader xml(source, NO_LIMITS);
        EXPECT_EQ(walk(xml), in_memory) << "read " << step << " bytes at a time";
    }
    // What follows the document element is read and checked too.
    const std::string second_element = text + "<r/>";
    testing::TrickleSource broken_source(second_element, 4096);
    XmlPullReader broken(broken_source, NO_LIMITS);
    EXPECT_THROW(walk(broken), XmlReadError);
}

// A record longer than the window may grow to is beyond the limits of a document read
// as it arrives; the same document in memory reads.
TEST(XmlPullReader, RefusesARecordLongerThanTheWindowAsItArrives) {
    const std::string text = "<r><m><t>" + std::string((64u << 20) + 1, 'x') + "</t></m></r>";
    auto walk = [](XmlPullReader& xml) {
        xml.open_document();
        while (xml.next_child()) {
            xml.forget_before_element();
            xml.skip_rest();
        }
        xml.close_document();
    };
    XmlPullReader in_memory(text, NO_LIMITS);
    EXPECT_NO_THROW(walk(in_memory));
    testing::TrickleSource source(text, 1u << 20);
    XmlPullReader streamed(source, NO_LIMITS);
    try {
        walk(streamed);
        ADD_FAILURE() << "read";
    } catch (const XmlReadError& error) {
        EXPECT_EQ(error.kind, XmlReadError::Kind::Limit);
        EXPECT_EQ(error.offset, 3u);
        EXPECT_NE(error.description.find("longer than 64 MiB"), std::string::npos)
            << error.description;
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

TEST(XmlPullReader, ScoreReaderRefusesDeepNestingInAnyEncoding) {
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
