/*
 * Checks the two ways an .mxl archive gets its score: replace_mxl_member swaps one named member of
 * an existing archive, and new_mxl_archive builds a whole archive around a document. Each test
 * makes its input in memory, runs the function and reads the result back as a list of names,
 * contents and compression methods. The new archive also goes through extract_mxl_root, so that
 * writing and reading are checked against each other.
 */
#include "annotate/internal/mxl_member_replacement.hpp"
#include "base/error.hpp"
#include "xml/mxl_archive.hpp"
#include "zip_archives.hpp"
#include "zip_members.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tonvale {
namespace {

using testing::deflated;
using testing::stored;

using Member = testing::ZipMemberRead;
using testing::read_zip_members;

TEST(MxlMemberReplacement, TheOtherMembersStayAsTheyWereInTheirPlaces) {
    // The untouched members mix stored and deflated data, a name with non-ASCII bytes and binary
    // content. The explicit length 6 keeps the bytes from the NUL on, where a plain C string would
    // end after 4.
    const std::string archive = testing::zip_archive({
        stored("mimetype", "application/vnd.recordare.musicxml"),
        stored("META-INF/container.xml", testing::container("score.xml")),
        deflated("score.xml", "<score-partwise/>"),
        deflated("sheets/\xc3\xa9t\xc3\xa9.xml", "<score-partwise version=\"3.1\"/>"),
        stored("images/cover.png", std::string("\x89PNG\0\1", 6)),
    });
    // Even deflated, this is larger than the 17-character document it replaces, so the members
    // behind score.xml have to move and still be found.
    const std::string content(200000, 'x');
    const std::vector<Member> members =
        read_zip_members(replace_mxl_member(archive, "score.xml", content));
    const std::vector<Member> expected = {
        {"mimetype", "application/vnd.recordare.musicxml", ZIP_CM_STORE},
        {"META-INF/container.xml", testing::container("score.xml"), ZIP_CM_STORE},
        {"score.xml", content, ZIP_CM_DEFLATE},
        {"sheets/\xc3\xa9t\xc3\xa9.xml", "<score-partwise version=\"3.1\"/>", ZIP_CM_DEFLATE},
        {"images/cover.png", std::string("\x89PNG\0\1", 6), ZIP_CM_STORE},
    };
    // Stops the test on a wrong count, since the loop indexes `members` by the size of `expected`.
    ASSERT_EQ(members.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(members[i].name, expected[i].name);
        EXPECT_EQ(members[i].content, expected[i].content) << expected[i].name;
        EXPECT_EQ(members[i].method, expected[i].method) << expected[i].name;
    }
    // A name the archive lacks is an error, not a request to add a member; so is input that merely
    // begins with a local header's signature.
    EXPECT_THROW(replace_mxl_member(archive, "other.xml", content), Error);
    EXPECT_THROW(replace_mxl_member("PK\x03\x04 not an archive", "score.xml", content), Error);
}

// The new member is deflated into the room a document usually takes, or again into room for
// the worst case when it needs more (bytes that do not deflate); either way its headers give
// the size it took and it inflates to the content.
TEST(MxlMemberReplacement, TheNewMemberTakesTheRoomItNeeds) {
    std::string noise(300000, '\0');
    std::uint32_t state = 12345;
    for (char& byte : noise) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same bytes on each
        // run. The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 24);
    }
    const std::string archive = testing::zip_archive({
        stored("META-INF/container.xml", testing::container("score.xml")),
        deflated("score.xml", "<score-partwise/>"),
        stored("images/cover.png", std::string("\x89PNG\0\1", 6)),
    });
    for (const std::string& content :
         {std::string(), std::string("<score-partwise/>"), std::string(300000, 'x'), noise}) {
        for (const std::string& written : {replace_mxl_member(archive, "score.xml", content),
                                           new_mxl_archive("score.xml", content)}) {
            const std::vector<Member> members = read_zip_members(written);
            // Found by name because its place differs: index 1 in the replaced archive, index 2 in
            // the new one, behind the mimetype.
            const auto member = std::find_if(members.begin(), members.end(),
                                             [](const Member& m) { return m.name == "score.xml"; });
            ASSERT_NE(member, members.end());
            EXPECT_EQ(member->content, content) << content.size();
            EXPECT_EQ(member->method, ZIP_CM_DEFLATE);
        }
    }
}

TEST(MxlMemberReplacement, ANewArchiveStartsWithItsStoredMimetype) {
    const std::string document = "<?xml version=\"1.0\"?>\n<score-partwise/>\n";
    const std::string archive = new_mxl_archive("score.musicxml", document);
    // Readers may tell the kind of file from the bytes right after the first local header.
    EXPECT_EQ(archive.substr(30, 8), "mimetype");
    // A local header has 30 fixed bytes, then the 8 of the name, so content at 38 means that no
    // extra field lies between.
    EXPECT_EQ(archive.substr(38, 34), "application/vnd.recordare.musicxml");
    const std::vector<Member> members = read_zip_members(archive);
    ASSERT_EQ(members.size(), 3U);
    EXPECT_EQ(members[0].method, ZIP_CM_STORE);
    EXPECT_EQ(members[1].name, "META-INF/container.xml");
    EXPECT_EQ(members[2].name, "score.musicxml");
    EXPECT_EQ(members[2].method, ZIP_CM_DEFLATE);
    // Only the archive is passed in, so the member name that comes back must be found from the
    // archive itself.
    const MxlRootDocument root = extract_mxl_root(archive);
    EXPECT_EQ(root.member, "score.musicxml");
    EXPECT_EQ(root.text, document);
}

} // namespace
} // namespace tonvale
