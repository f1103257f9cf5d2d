#include "base/error.hpp"
#include "formats/timeline_json.hpp"
#include "musicxml/musicxml_reader.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using Kind = TimelineElement::Kind;

Score sample() {
    Score score;
    score.time_signatures = {{Rational(0), 4, 4}, {Rational(10, 3), 6, 8}};
    score.elements = {{Kind::Note, Rational(0), Rational(1, 2), {67}},
                      {Kind::Chord, Rational(1, 2), Rational(3, 2), {55, 59, 65}},
                      {Kind::Note, Rational(7, 3), Rational(0), {0}}};
    return score;
}

void expect_same(const Score& actual, const Score& expected) {
    EXPECT_EQ(actual.time_signatures, expected.time_signatures);
    EXPECT_EQ(actual.elements, expected.elements);
}

TEST(TimelineJson, WritesOneRecordALine) {
    EXPECT_EQ(
        write_timeline_json(sample()),
        "{\"time_signatures\":[\n"
        "{\"offset\":\"0\",\"numerator\":4,\"denominator\":4},\n"
        "{\"offset\":\"10/3\",\"numerator\":6,\"denominator\":8}\n"
        "],\"elements\":[\n"
        "{\"kind\":\"note\",\"offset\":\"0\",\"duration\":\"1/2\",\"pitches\":[67]},\n"
        "{\"kind\":\"chord\",\"offset\":\"1/2\",\"duration\":\"3/2\",\"pitches\":[55,59,65]},\n"
        "{\"kind\":\"note\",\"offset\":\"7/3\",\"duration\":\"0\",\"pitches\":[0]}\n"
        "]}\n");
    EXPECT_EQ(write_timeline_json(Score()), "{\"time_signatures\":[],\"elements\":[]}\n");
}

TEST(TimelineJson, RoundTrip) {
    expect_same(parse_timeline_json(write_timeline_json(sample())), sample());
    expect_same(parse_timeline_json(write_timeline_json(Score())), Score());
}

TEST(TimelineJson, RoundTripOfRealScores) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    for (const char* name :
         {"feature-suite/24a-GraceNotes.xml", "feature-suite/03c-Rhythm-DivisionChange.xml",
          "feature-suite/23d-Tuplets-Nested.xml",
          "feature-suite/72b-TransposingInstruments-Full.xml", "large/Brahms_Op.68_1.mxl"}) {
        Score score = read_score(testing::corpus_dir() / name);
        expect_same(parse_timeline_json(write_timeline_json(score)), score);
    }
}

TEST(TimelineJson, TimesAsStringsOrExactNumbers) {
    Score score =
        parse_timeline_json(R"({"time_signatures":[{"offset":2.5,"numerator":3,"denominator":4}],
        "elements":[{"kind":"note","offset":0.1,"duration":"6/4","pitches":[60]},
                    {"kind":"chord","offset":1,"duration":2.5e-1,"pitches":[60]},
                    {"kind":"note","offset":"3","duration":0.50,"pitches":[61]}]})");
    EXPECT_EQ(score.time_signatures[0].offset, Rational(5, 2));
    EXPECT_EQ(score.elements[0].offset, Rational(1, 10));
    EXPECT_EQ(score.elements[0].duration, Rational(3, 2));
    EXPECT_EQ(score.elements[1].kind, Kind::Chord);
    EXPECT_EQ(score.elements[1].duration, Rational(1, 4));
    EXPECT_EQ(score.elements[2].duration, Rational(1, 2));
}

TEST(TimelineJson, ElementsAreSortedStablyByOffset) {
    Score score = parse_timeline_json(R"({"time_signatures":[],"elements":[
        {"kind":"note","offset":"2","duration":"1","pitches":[1]},
        {"kind":"note","offset":"0","duration":"1","pitches":[2]},
        {"kind":"note","offset":"2","duration":"1","pitches":[3]},
        {"kind":"note","offset":"0","duration":"1","pitches":[4]}]})");
    std::vector<int> order;
    for (const TimelineElement& element : score.elements) {
        order.push_back(element.pitches[0]);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

TEST(TimelineJson, UnknownMembersArePassedOverWhole) {
    // Unknown members at every level, with values of every shape, even ones that look like
    // known members or would be errors where known members stand.
    Score score = parse_timeline_json(R"({"version":2,"creator":{"name":"x","elements":[1]},
        "time_signatures":[{"offset":"0","numerator":3,"denominator":4,"symbol":"common"}],
        "notes":[[{"pitches":"bad"}],null,true,1.5],
        "elements":[{"kind":"note","voice":{"id":[2,[3]]},"offset":"1","duration":"1",
                     "pitches":[60],"tie":false,"extra":{}}],
        "trailer":[]})");
    ASSERT_EQ(score.time_signatures.size(), 1u);
    EXPECT_EQ(score.time_signatures[0].numerator, 3);
    ASSERT_EQ(score.elements.size(), 1u);
    EXPECT_EQ(score.elements[0].offset, Rational(1));
    EXPECT_EQ(score.elements[0].pitches, PitchList{60});
    // A known member after an unknown one is still checked.
    EXPECT_THROW(parse_timeline_json(R"({"x":{},"time_signatures":[],"elements":{}})"), Error);
}

struct BadJson {
    std::string json;
    std::string message;
};

std::string element(const std::string& members) {
    return R"({"time_signatures":[],"elements":[{"kind":"note","offset":"0","duration":"1","pitches":[60]},)" +
           members + "]}";
}
std::string signature(const std::string& members) {
    return R"({"elements":[],"time_signatures":[)" + members + "]}";
}

TEST(TimelineJson, BadInputGivesClearErrors) {
    const std::vector<BadJson> cases = {
        {"", "not valid JSON"},
        {"{\"time_signatures\":[],", "not valid JSON"},
        {"[]", "a timeline must be a JSON object, not an array"},
        {"{\"time_signatures\":[]}", "missing member \"elements\""},
        {"{\"time_signatures\":[],\"elements\":[],\"elements\":[]}",
         "member \"elements\" given twice"},
        {"{\"time_signatures\":{},\"elements\":[]}", "\"time_signatures\" must be an array"},
        {"{\"time_signatures\":[],\"elements\":[1]}", "each of \"elements\" must be an object"},
        {element(R"({"kind":"rest","offset":"0","duration":"1","pitches":[60]})"),
         "elements[1]: \"kind\" must be \"note\" or \"chord\""},
        {element(R"({"kind":"note","offset":"0","pitches":[60]})"),
         "elements[1]: missing member \"duration\""},
        {element(R"({"kind":"note","offset":"0","duration":"1","pitches":[60,64]})"),
         "a note must have exactly one pitch"},
        {element(R"({"kind":"chord","offset":"0","duration":"1","pitches":[]})"),
         "a chord must have at least one pitch"},
        {element(R"({"kind":"note","offset":"0","duration":"1","pitches":[128]})"),
         "pitch 128 is outside 0 to 127"},
        {element(R"({"kind":"note","offset":"0","duration":"1","pitches":[60.5]})"),
         "a pitch must be a whole number"},
        {element(R"({"kind":"note","offset":"0","duration":"1","pitches":["60"]})"),
         "a pitch must be a whole number"},
        {element(R"({"kind":"note","offset":"0","duration":"1","pitches":[[60]]})"),
         "a pitch must be a whole number"},
        {element(R"({"kind":"note","offset":"-1/2","duration":"1","pitches":[60]})"),
         "\"offset\" must be from 0 to 1000000 quarter notes"},
        {element(R"({"kind":"note","offset":"2000000","duration":"1","pitches":[60]})"),
         "\"offset\" must be from 0"},
        {element(R"({"kind":"note","offset":"999999","duration":"2","pitches":[60]})"),
         "ends past 1000000 quarter notes"},
        {element(R"({"kind":"note","offset":"1/0","duration":"1","pitches":[60]})"),
         "not a time value"},
        {element(
             R"({"kind":"note","offset":"99999999999999999999","duration":"1","pitches":[60]})"),
         "not a time value"},
        {element(R"({"kind":"note","offset":1e30,"duration":"1","pitches":[60]})"),
         "number out of range: \"1e30\""},
        {element(R"({"kind":"note","offset":1e400,"duration":"1","pitches":[60]})"),
         "not valid JSON"},
        {element(R"({"kind":"note","offset":null,"duration":"1","pitches":[60]})"),
         "\"offset\" must be a time (\"3/2\" or a number), not null"},
        {element(R"({"kind":"note","offset":"0","duration":true,"pitches":[60]})"),
         "\"duration\" must be a time"},
        {element(R"({"kind":7,"offset":"0","duration":"1","pitches":[60]})"),
         "\"kind\" must be \"note\" or \"chord\", not a number"},
        {signature(R"({"offset":"0","numerator":0,"denominator":4})"),
         "time_signatures[0]: \"numerator\" must be from 1 to 10000, not 0"},
        {signature(R"({"offset":"0","numerator":4,"denominator":2048})"),
         "\"denominator\" must be from 1 to 1024"},
        {signature(R"({"offset":"0","numerator":4.0,"denominator":4})"),
         "\"numerator\" must be a whole number, not a number with a fraction"},
        {signature(R"({"offset":"0","numerator":4})"), "missing member \"denominator\""},
    };
    for (const BadJson& bad : cases) {
        try {
            parse_timeline_json(bad.json);
            ADD_FAILURE() << "no error for " << bad.json;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos)
                << bad.json << "\n  got: " << error.what();
        }
    }
}

TEST(TimelineJson, FileErrorsNameTheFile) {
    testing::TempDir dir;
    testing::write_file(dir / "timeline.json", "{\"time_signatures\":[]}");
    try {
        read_timeline_json(dir / "timeline.json");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  (dir / "timeline.json").string() + ": missing member \"elements\"");
    }
    testing::write_file(dir / "good.json", write_timeline_json(sample()));
    expect_same(read_timeline_json(dir / "good.json"), sample());
}

} // namespace
} // namespace tonvale
