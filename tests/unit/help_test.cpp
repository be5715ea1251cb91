// The help file reader and the help search path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "help/help_file.h"
#include "help/help_layout.h"
#include "help/help_path.h"
#include "fixed_font.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using plat::help::parse_help_file;

namespace {

// Binary mode keeps line ends and bytes as they are. A file that can't be opened reads as an empty
// string, which the parser then refuses.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is closed when the function returns, so the bytes are on file before a test reads
// them back.
void spill(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

}  // namespace

TEST(HelpFile, ShippedFileHasTheChangePasswordTopicInWindows1252) {
    const auto parsed = parse_help_file(slurp(OLVENAR_HELP_FILE));
    ASSERT_TRUE(parsed) << "line " << parsed.error().line << ": " << parsed.error().reason;
    const plat::help::Topic* topic = parsed->find(9000);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->title, "Kennwort \xE4ndern");
    std::string all;
    // The newline keeps a search text from matching across the end of one paragraph and the start
    // of the next.
    for (const auto& p : topic->paragraphs) all += p.text + "\n";
    for (const char* needle : {"20 Zeichen", "Gro\xDF- und Kleinschreibung", "Kennwort l\xF6schen", "Erstes Kennwort",
                               "Kennwort \xE4ndern:"})
        EXPECT_NE(all.find(needle), std::string::npos) << needle;
}

TEST(HelpFile, ParagraphsItemsEscapesAndLineEnds) {
    const auto parsed = parse_help_file(
        "OLVENAR-HELP 1\r\n"
        "# a comment\n"
        ".topic 7 Erstes  \n"
        "One line\r\n"
        "  and its continuation.\n"
        "\n"
        "- an item\n"
        "continued\n"
        "- a second item\n"
        "\\- not an item, and \\.topic stays text\n"
        "\n"
        "\\.dot and \\# at the start\n"
        ".topic 4294967295  Zweites Thema\n"
        "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x80\x9Ezitiert\xE2\x80\x9C\n"
        ".end\n"
        "\n");
    ASSERT_TRUE(parsed) << parsed.error().reason;
    // The comment line leaves no trace, and a directive ends the paragraph before it without a
    // blank line.
    ASSERT_EQ(parsed->topics.size(), 2u);
    const auto& first = parsed->topics[0];
    EXPECT_EQ(first.context, 7u);
    EXPECT_EQ(first.title, "Erstes");
    ASSERT_EQ(first.paragraphs.size(), 4u);
    // A line break inside a paragraph becomes one space; the carriage return and the indent of the
    // second line vanish.
    EXPECT_EQ(first.paragraphs[0].text, "One line and its continuation.");
    EXPECT_FALSE(first.paragraphs[0].item);
    EXPECT_EQ(first.paragraphs[1].text, "an item continued");
    EXPECT_TRUE(first.paragraphs[1].item);
    // A backslash is an escape only at the start of a line. The one before the hyphen is dropped,
    // the one before .topic further on stays in the text.
    EXPECT_EQ(first.paragraphs[2].text, "a second item - not an item, and \\.topic stays text");
    EXPECT_TRUE(first.paragraphs[2].item);
    EXPECT_EQ(first.paragraphs[3].text, ".dot and \\# at the start");
    const auto& second = parsed->topics[1];
    // The largest 32-bit value is still a valid number; the damaged cases below use the next one
    // up.
    EXPECT_EQ(second.context, 4294967295u);
    EXPECT_EQ(second.title, "Zweites Thema");
    // The UTF-8 input comes out as one Windows-1252 byte per character. The e is written \x65
    // because a hex escape swallows every hex digit that follows, so \xDFe would be read as one
    // oversized value.
    EXPECT_EQ(second.paragraphs.at(0).text, "Gr\xFC\xDF\x65 \x84zitiert\x93");
    EXPECT_EQ(parsed->find(8), nullptr);
}

TEST(HelpFile, DamagedFilesAreRefusedWithTheirLine) {
    const std::string head = "OLVENAR-HELP 1\n.topic 1 T\n";
    struct Case {
        const char* what;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"other signature", "OLVENAR-HELP 2\n.topic 1 T\nx\n.end\n", 1},
        {"a binary file", std::string("?_\x03\x00\x10\x00\x00\x00", 8), 1},
        {"cut before .end", head + "text\n", 3},
        {"cut inside the signature", "OLVENAR-HE", 1},
        {"text before a topic", "OLVENAR-HELP 1\nloose\n.end\n", 2},
        {"no number", head + "x\n.topic Titel\nx\n.end\n", 4},
        {"negative number", head + "x\n.topic -1 T\nx\n.end\n", 4},
        {"number too big", head + "x\n.topic 4294967296 T\nx\n.end\n", 4},
        {"number with letters", head + "x\n.topic 12a T\nx\n.end\n", 4},
        {"the same number twice", head + "x\n.topic 1 U\nx\n.end\n", 4},
        {"no title", head + "x\n.topic 2\nx\n.end\n", 4},
        {"a topic without text", head + ".topic 2 U\nx\n.end\n", 3},
        {"unknown directive", head + "x\n.image a.bmp\n.end\n", 4},
        {"broken UTF-8", head + "gr\xFC\xDF\n.end\n", 3},
        {"a character Windows-1252 lacks", head + "\xE2\x86\x92\n.end\n", 3},
        {"a zero byte", head + std::string("a\0b\n.end\n", 9), 3},
        {"text after .end", head + "x\n.end\nmore\n", 5},
        {"an overlong line", head + std::string(plat::help::kMaxLineBytes + 1, 'a') + "\n.end\n", 3},
        {"an overlong title", "OLVENAR-HELP 1\n.topic 1 " + std::string(plat::help::kMaxTitleChars + 1, 'T') + "\n", 2},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_help_file(c.bytes);
        EXPECT_FALSE(parsed) << c.what;
        EXPECT_EQ(parsed.error().line, c.line) << c.what << ": " << parsed.error().reason;
        EXPECT_FALSE(parsed.error().reason.empty()) << c.what;
    }
}

TEST(HelpFile, SizeLimitsHold) {
    std::string big = "OLVENAR-HELP 1\n.topic 1 T\n";
    std::string line(100, 'a');
    while (big.size() <= plat::help::kMaxTopicChars) big += line + "\n";
    EXPECT_FALSE(parse_help_file(big + ".end\n")) << "a topic over its limit";

    std::string many = "OLVENAR-HELP 1\n";
    // The loop includes the limit itself and so writes one topic too many. The numbers all differ,
    // which rules out a refusal for duplicates.
    for (std::size_t i = 0; i <= plat::help::kMaxTopics; ++i) many += ".topic " + std::to_string(i) + " T\nx\n";
    EXPECT_FALSE(parse_help_file(many + ".end\n")) << "too many topics";

    std::string huge = "OLVENAR-HELP 1\n.topic 1 T\n";
    huge.resize(plat::help::kMaxFileBytes + 1, '\n');
    EXPECT_FALSE(parse_help_file(huge));
}

TEST(HelpFile, EveryCutAndRandomDamageOfTheShippedFileIsHandled) {
    const std::string good = slurp(OLVENAR_HELP_FILE);
    // The last .end is the one that closes the file. Cuts stop at end + 3 bytes, leaving at most
    // \".en\", because a file with the full word but no line break after it may count as complete.
    const std::size_t end = good.rfind(".end");
    ASSERT_NE(end, std::string::npos);
    // Cut anywhere before the .end line is complete: refused, never a crash.
    for (std::size_t cut = 0; cut < end + 4; ++cut)
        ASSERT_FALSE(parse_help_file(good.substr(0, cut))) << "cut at " << cut;
    // Bytes overwritten at random: either refused or read as a whole, never a crash.
    std::mt19937 gen(2026);
    // The generator has a fixed seed, so a failing round comes back with the same damage on the
    // next run.
    for (int round = 0; round < 2000; ++round) {
        std::string bad = good;
        // Four positions are drawn independently and may coincide, so a round changes at most four
        // bytes.
        for (int k = 0; k < 4; ++k) bad[gen() % bad.size()] = static_cast<char>(gen());
        const auto parsed = parse_help_file(bad);
        if (parsed) {
            // Damage inside plain text can leave a valid file, so success is allowed; it just has
            // to yield topics.
            EXPECT_FALSE(parsed->topics.empty());
        }
    }
}

TEST(HelpPath, OverrideReplacesTheDefaultFolders) {
    using plat::help::help_search_dirs;
    using Dirs = std::vector<fs::path>;
    // Without an override the two default folders are searched in the order given.
    EXPECT_EQ(help_search_dirs(nullptr, "/opt/bin", "/usr/share/olvenar"), (Dirs{"/opt/bin", "/usr/share/olvenar"}));
    EXPECT_EQ(help_search_dirs("", "/opt/bin", "/usr/share/olvenar"), (Dirs{"/opt/bin", "/usr/share/olvenar"}));
    // The override is split at colons and empty pieces are dropped, so they never stand for the
    // current folder.
    EXPECT_EQ(help_search_dirs("/a::/b:", "/opt/bin", "/d"), (Dirs{"/a", "/b"}));
    // A lone colon still counts as an override: it leaves no folder to search and doesn't bring
    // the defaults back.
    EXPECT_EQ(help_search_dirs(":", "/opt/bin", "/d"), Dirs{});
}

// The prefix is what precedes the program's install folder in its path: the package's /usr, a
// /usr/local install, a tree unpacked anywhere; a folder that is neither finds no data folder.
TEST(HelpPath, TheDataFolderIsFoundFromTheInstalledProgramsFolder) {
    using plat::help::installed_data_dir;
    const std::vector<fs::path> installs{"bin", "libexec/olvenar"};
    const struct {
        const char* program_dir;
        const char* data_dir;
    } cases[] = {
        {"/usr/bin", "/usr/share/olvenar"},
        {"/usr/libexec/olvenar", "/usr/share/olvenar"},
        {"/usr/local/libexec/olvenar", "/usr/local/share/olvenar"},
        {"/tmp/x/root/usr/libexec/olvenar/", "/tmp/x/root/usr/share/olvenar"},
        {"/home/u/src/build", ""},
        {"/usr/libexec", ""},
        {"/olvenar", ""},
        {"bin", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installed_data_dir(c.program_dir, installs, "share/olvenar"), fs::path(c.data_dir)) << c.program_dir;
}

TEST(HelpPath, FirstFolderHoldingThePlainNameWins) {
    const support::TempFolder tmp("olvenar-help");
    const fs::path one = tmp.path() / "one", two = tmp.path() / "two";
    fs::create_directories(one / "olvenar.hlp");  // a folder of that name is no file
    fs::create_directories(two);
    spill(two / "olvenar.hlp", "x");
    // This file gives the path names below a real target: \"../olvenar.hlp\" seen from one leads
    // here, so it must be refused for its form, not because nothing is found.
    spill(tmp.path() / "olvenar.hlp", "y");
    const std::vector<fs::path> dirs{tmp.path() / "missing", one, two};
    EXPECT_EQ(plat::help::find_help_file("olvenar.hlp", dirs), two / "olvenar.hlp");
    // Joining an absolute path to a folder with std::filesystem discards the folder, so
    // /etc/passwd would otherwise be looked up as it stands.
    for (const char* name : {"", ".", "..", "../olvenar.hlp", "two/olvenar.hlp", "/etc/passwd"})
        EXPECT_FALSE(plat::help::find_help_file(name, {one, tmp.path()})) << name;
}

TEST(HelpPath, ReadingRefusesWhatIsNoPlainFileOrTooLarge) {
    const support::TempFolder tmp("olvenar-help");
    EXPECT_FALSE(plat::help::read_help_bytes(tmp.path() / "missing"));
    EXPECT_FALSE(plat::help::read_help_bytes(tmp.path()));
    // The assertion matters: without the pipe, the next check would pass merely because the file
    // is missing.
    ASSERT_EQ(mkfifo((tmp.path() / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(plat::help::read_help_bytes(tmp.path() / "pipe"));  // and does not wait for a writer

    // The two sizes sit on either side of the limit: exactly the maximum is read in full, one byte
    // more is refused.
    spill(tmp.path() / "max", std::string(plat::help::kMaxFileBytes, 'a'));
    spill(tmp.path() / "over", std::string(plat::help::kMaxFileBytes + 1, 'a'));
    // A refusal turns into an empty string here and shows up as size 0 in the failure message.
    EXPECT_EQ(plat::help::read_help_bytes(tmp.path() / "max").value_or("").size(), plat::help::kMaxFileBytes);
    EXPECT_FALSE(plat::help::read_help_bytes(tmp.path() / "over"));
}

TEST(HelpLayout, TitleParagraphsAndItemsStackDownWrappedToTheWidth) {
    const support::FixedFont font;  // 6 x 10 pixels a character
    const plat::help::Topic topic{1, "Titel", {{false, "aaa bbb"}, {true, "ccc ddd"}, {false, "eeeeeeeeeeee"}}};
    // 2 margin on each side: 8 characters a line, 6 in an item indented by 12 pixels.
    const plat::help::LayoutStyle style{&font, &font, 52, 2, 3, 12};
    const auto layout = plat::help::lay_out_topic(topic, style);
    // Tuples of position, title flag and text compare in one step and include the number and order
    // of the lines.
    std::vector<std::tuple<int, int, bool, std::string>> got;
    for (const auto& l : layout.lines) got.emplace_back(l.x, l.y, l.title, l.text);
    const std::vector<std::tuple<int, int, bool, std::string>> want = {
        {2, 2, true, "Titel"},   {2, 15, false, "aaa bbb"}, {2, 28, false, "\x95"},         {14, 28, false, "ccc"},
        {14, 38, false, "ddd"},   {2, 51, false, "eeeeeeeeeeee"},  // a word wider than a line keeps a line of its own
    };
    // Each line is 10 high and each block is followed by a gap of 3: the title at 2 puts the
    // paragraph at 2 + 10 + 3 = 15. Wrapped lines have no gap, so \"ddd\" follows \"ccc\" at 38.
    // The bullet is a separate line entry at the margin, level with its text at 2 + 12 = 14.
    EXPECT_EQ(got, want);
    // The last line starts at 51, is 10 high and is followed by the margin of 2, without another
    // gap.
    EXPECT_EQ(layout.height, 63);
}
