#include "annotate/internal/annotation_elements.hpp"
#include "base/error.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

TEST(HarmonyElement, EveryQualityHasAKindAndKeepsItsLabel) {
    const std::string major_third = "<degree><degree-value>3</degree-value><degree-alter>0"
                                    "</degree-alter><degree-type>add</degree-type></degree>";
    const std::string flat_fifth = "<degree><degree-value>5</degree-value><degree-alter>-1"
                                   "</degree-alter><degree-type>alter</degree-type></degree>";
    struct Case {
        const char* root;
        const char* quality;
        const char* root_xml;
        const char* kind;
        std::string degrees;
    };
    const Case cases[] = {
        {"G", "7", "<root-step>G</root-step>", "<kind text=\"7\">dominant</kind>", ""},
        {"A#", "7b5", "<root-step>A</root-step><root-alter>1</root-alter>",
         "<kind text=\"7b5\">dominant</kind>", flat_fifth},
        {"Bb", "7#5", "<root-step>B</root-step><root-alter>-1</root-alter>",
         "<kind text=\"7#5\">augmented-seventh</kind>", ""},
        {"C#", "m7", "<root-step>C</root-step><root-alter>1</root-alter>",
         "<kind text=\"m7\">minor-seventh</kind>", ""},
        {"B", "\u00f87", "<root-step>B</root-step>", "<kind text=\"&#xF8;7\">minor-seventh</kind>",
         flat_fifth},
        {"E", "7m9noroot", "<root-step>E</root-step>", "<kind text=\"7m9noroot\">dominant</kind>",
         "<degree><degree-value>9</degree-value><degree-alter>-1</degree-alter>"
         "<degree-type>add</degree-type></degree>"
         "<degree><degree-value>1</degree-value><degree-alter>0</degree-alter>"
         "<degree-type>subtract</degree-type></degree>"},
        {"C", "7no3", "<root-step>C</root-step>", "<kind text=\"7no3\">dominant</kind>",
         "<degree><degree-value>3</degree-value><degree-alter>0</degree-alter>"
         "<degree-type>subtract</degree-type></degree>"},
        {"C", "7no5", "<root-step>C</root-step>", "<kind text=\"7no5\">dominant</kind>",
         "<degree><degree-value>5</degree-value><degree-alter>0</degree-alter>"
         "<degree-type>subtract</degree-type></degree>"},
        {"G", "7noroot", "<root-step>G</root-step>", "<kind text=\"7noroot\">dominant</kind>",
         "<degree><degree-value>1</degree-value><degree-alter>0</degree-alter>"
         "<degree-type>subtract</degree-type></degree>"},
        {"C", "aug", "<root-step>C</root-step>", "<kind text=\"aug\">augmented</kind>",
         major_third},
        {"F", "", "<root-step>F</root-step>", "<kind text=\"\">major</kind>", major_third},
        {"D", "m", "<root-step>D</root-step>", "<kind text=\"m\">minor</kind>",
         "<degree><degree-value>3</degree-value><degree-alter>-1</degree-alter>"
         "<degree-type>add</degree-type></degree>"},
        {"F", "maj7", "<root-step>F</root-step>", "<kind text=\"maj7\">major-seventh</kind>", ""},
        {"A", "mMaj7", "<root-step>A</root-step>", "<kind text=\"mMaj7\">major-minor</kind>", ""},
        // Roots as a score writes them, beyond the analysis's seventeen names.
        {"E#", "7", "<root-step>E</root-step><root-alter>1</root-alter>",
         "<kind text=\"7\">dominant</kind>", ""},
        {"Fbb", "7", "<root-step>F</root-step><root-alter>-2</root-alter>",
         "<kind text=\"7\">dominant</kind>", ""},
        // A quality outside the vocabulary (a custom strength map's) still shows its label.
        {"D", "sus<4>", "<root-step>D</root-step>", "<kind text=\"sus&lt;4&gt;\">other</kind>", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harmony_element(c.root, c.quality, std::nullopt, std::nullopt),
                  std::string("<harmony print-frame=\"no\"><root>") + c.root_xml + "</root>" +
                      c.kind + c.degrees + "</harmony>")
            << c.root << c.quality;
    }
    for (const char* root : {"X", "", "e", "B#b"}) {
        EXPECT_THROW(harmony_element(root, "7", std::nullopt, std::nullopt), Error) << root;
    }
}

TEST(HarmonyElement, BassAndOffsetFollowInTheirPlaces) {
    EXPECT_EQ(harmony_element("C", "7no5", "A#", Rational(3)),
              "<harmony print-frame=\"no\"><root><root-step>C</root-step></root>"
              "<kind text=\"7no5\">dominant</kind>"
              "<bass><bass-step>A</bass-step><bass-alter>1</bass-alter></bass>"
              "<degree><degree-value>5</degree-value><degree-alter>0</degree-alter>"
              "<degree-type>subtract</degree-type></degree><offset>3</offset></harmony>");
    struct Case {
        Rational divisions;
        const char* text;
    };
    for (const Case& c :
         {Case{Rational(0), "0"}, Case{Rational(5, 2), "2.5"}, Case{Rational(3, 8), "0.375"},
          Case{Rational(1, 3), "0.333333"}, Case{Rational(-3, 2), "-1.5"}}) {
        EXPECT_NE(harmony_element("C", "", std::nullopt, c.divisions)
                      .find(std::string("<offset>") + c.text + "</offset>"),
                  std::string::npos)
            << c.text;
    }
}

TEST(WordsDirection, StrengthIsSmallBelowAndTheDashAbove) {
    EXPECT_EQ(words_direction("132 (58%)", true, Rational(2)),
              "<direction placement=\"below\"><direction-type><words font-size=\"7\">132 "
              "(58%)</words></direction-type><offset>2</offset></direction>");
    EXPECT_EQ(words_direction("\u2013", false, std::nullopt),
              "<direction placement=\"above\"><direction-type><words>&#x2013;</words>"
              "</direction-type></direction>");
}

} // namespace
} // namespace tonvale
