#include "byte_sources.hpp"
#include "test_support.hpp"
#include "xml/xml_byte_source.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace tonvale {
namespace {

using testing::read_all;
using testing::TempDir;

TEST(XmlFileSource, GivesTheFileInPiecesAfterItsHead) {
    TempDir dir;
    const std::string text = "<?xml version=\"1.0\"?><r>" + std::string(100'000, 'x') + "</r>";
    testing::write_file(dir / "score.xml", text);
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
        std::unique_ptr<XmlFileSource> source = XmlFileSource::open(dir / "score.xml", 1 << 20);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->head(), "<?xm");
        EXPECT_EQ(read_all(*source, piece), text);
    }
    testing::write_file(dir / "short.xml", "<");
    std::unique_ptr<XmlFileSource> shorter = XmlFileSource::open(dir / "short.xml", 1 << 20);
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->head(), "<");
    EXPECT_EQ(read_all(*shorter, 4096), "<");
}

// Files that are not read as they arrive, but whole, for the error that wording gives.
TEST(XmlFileSource, LeavesOtherFilesToBeReadWhole) {
    TempDir dir;
    testing::write_file(dir / "large.xml", std::string(2000, ' '));
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(XmlFileSource::open(dir / "large.xml", 1999)); // beyond the limit
    EXPECT_FALSE(XmlFileSource::open(dir / "missing.xml", 1 << 20));
    EXPECT_FALSE(XmlFileSource::open(dir / ".", 1 << 20));    // a folder
    EXPECT_FALSE(XmlFileSource::open(dir / "pipe", 1 << 20)); // not opened: no writer waits
}

} // namespace
} // namespace tonvale
