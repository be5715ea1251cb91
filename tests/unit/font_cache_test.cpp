// fontconfig's answers kept between runs: a start whose faces were all chosen before starts
// no matcher, an answer holds only while its file and the configuration are as they were,
// and a damaged or unwritable cache costs a matcher, never a font.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gdi/face_cache.h"
#include "gdi/font_library.h"
#include "gdi/font_match.h"
#include "kernel/product.h"
#include "temp_folder.h"

namespace plat::fontdetail {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Closes the file before returning, so a library made next reads all the bytes.
void write_all(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Moves the time relative to what it was, so it differs from a recorded one without waiting for
// the clock.
void shift_mtime(const fs::path& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

// The counts live in the fixture and not in the matcher, which belongs to a library and may be
// gone when a test reads them.
struct Calls {
    int starts = 0;
    int best = 0;
};

// Answers by face name from a table (anything else gets the "*" entry), counting its starts
// and its answers.
class FakeMatcher final : public FontMatcher {
public:
    // Holds calls by reference, so a test can reset the counts under a running matcher. The
    // answers and watched paths are copies, fixed when the matcher starts.
    FakeMatcher(Calls& calls, std::map<std::string, FaceLocation> answers, std::vector<std::string> watched)
        : calls_(calls), answers_(std::move(answers)), watched_(std::move(watched)) {}

    // The table has to hold a "*" entry: at() throws without one.
    std::optional<FaceLocation> best(const FontRequest& request) const override {
        ++calls_.best;
        const auto it = answers_.find(request.face);
        return it != answers_.end() ? it->second : answers_.at("*");
    }
    std::vector<FaceLocation> ranked(const FontRequest&) const override { return {answers_.at("*")}; }
    std::vector<FontFamily> families() const override { return {{"Fake", true, false, false, false}}; }
    std::string family_of(const FontRequest&) const override { return "Fake"; }
    // The paths whose state decides whether the kept answers still hold; see
    // AChangedConfigurationDropsEveryAnswer.
    std::vector<std::string> watched() const override { return watched_; }

private:
    Calls& calls_;
    std::map<std::string, FaceLocation> answers_;
    std::vector<std::string> watched_;
};

// Sets up a cache file, two font files and a fake matcher that counts its work. Most tests call
// warm() to get a cache holding the clock's face, change something, make another library on the
// same file, and read from calls.starts whether the kept answer was used.
class FontCache : public ::testing::Test {
protected:
    // Two real faces copied into the test's folder, so that their times can be changed.
    static void SetUpTestSuite() {
        const auto fontconfig = FontMatcher::create();
        ASSERT_NE(fontconfig, nullptr);
        // Without a match the location stays empty, and SetUp then stops each test before it
        // copies anything.
        regular_ = fontconfig->best({.face = "Liberation Sans"}).value_or(FaceLocation{});
        other_ = fontconfig->best({.face = "DejaVu Sans"}).value_or(FaceLocation{});
    }

    void SetUp() override {
        ASSERT_FALSE(regular_.file.empty());
        ASSERT_FALSE(other_.file.empty());
        fs::create_directories(dir / "fonts");
        fs::create_directories(dir / "cache");
        fs::copy_file(regular_.file, dir / "fonts" / "a.ttf");
        fs::copy_file(other_.file, dir / "fonts" / "b.ttf");
        // The copy keeps the face's index, since a font file may hold more than one face.
        a = {(dir / "fonts" / "a.ttf").string(), regular_.index};
        b = {(dir / "fonts" / "b.ttf").string(), other_.index};
        // conf.d is watched but not created: a path that is missing is part of the recorded state
        // too, and a test makes it appear.
        watched = {(dir / "fonts").string(), (dir / "conf.d").string()};
        // Every face name but "Other" gets a.ttf.
        table = {{"*", a}, {"Other", b}};
    }

    // The function given to make_library runs only when a matcher is wanted. It reads table and
    // watched at that moment, so changes a test makes to them count from the next start on.
    std::unique_ptr<FontLibrary> library(const fs::path& file) {
        return make_library(
            [this] {
                ++calls.starts;
                return std::make_unique<FakeMatcher>(calls, table, watched);
            },
            file);
    }
    std::unique_ptr<FontLibrary> library() { return library(cache_file); }

    // A cache that knows the clock's face, and nothing counted yet.
    void warm() {
        // The library is a temporary, gone at the end of the statement, so the cache file is
        // complete when it is read below. A failed ASSERT leaves only this helper, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(library()->open(clock), nullptr);
        warm_bytes = read_all(cache_file);
        // Forgets the start that filled the cache, so later counts belong to the test alone.
        calls = {};
    }

    // Declared first because cache_file is built from it.
    support::TempFolder dir;
    fs::path cache_file = dir / "cache" / "faces";
    FaceLocation a, b;
    std::vector<std::string> watched;
    std::map<std::string, FaceLocation> table;  // the matcher's answers when it starts
    Calls calls;
    const FontRequest clock{.height = -48, .weight = 400, .face = "Arial"};
    std::string warm_bytes;

    // Shared by all tests of the suite, so the real fontconfig is asked for these two faces just
    // once.
    inline static FaceLocation regular_, other_;
};

TEST_F(FontCache, ASecondStartWithTheSameFacesStartsNoMatcher) {
    auto cold = library();
    EXPECT_EQ(calls.starts, 1) << "with nothing kept, the matcher starts at once";
    const auto cold_font = cold->open(clock);
    ASSERT_NE(cold_font, nullptr);
    EXPECT_EQ(calls.best, 1);

    struct stat st {};
    ASSERT_EQ(::stat(cache_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The distance between the iterators is the number of entries in the folder: the cache file
    // and nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache"), fs::directory_iterator()), 1)
        << "no temporary file is left beside the cache";

    // Reset before the library is made, since making one can already start a matcher.
    calls = {};
    auto warm = library();
    const auto warm_font = warm->open(clock);
    ASSERT_NE(warm_font, nullptr);
    EXPECT_EQ(calls.starts, 0);
    EXPECT_EQ(calls.best, 0);
    EXPECT_EQ(warm_font->height(), cold_font->height());
    EXPECT_EQ(warm_font->text_width("12:34"), cold_font->text_width("12:34"));

    // What only fontconfig knows starts it, once.
    EXPECT_EQ(warm->families().size(), 1u);
    // families() has started the matcher by now, and family_of() uses the same one, so the count
    // stays at 1.
    EXPECT_EQ(warm->family_of(clock), "Fake");
    EXPECT_EQ(calls.starts, 1);
}

// Each case is a request set against the warm cache, which knows only the clock's face. Where kept
// is true, the request has the clock's key and needs no matcher. Size, underline and strike-out
// are no part of the key, weight counts only as bold or not, and the face name is compared letter
// for letter.
TEST_F(FontCache, TheKeyIsWhatTheMatcherAnswersFrom) {
    ASSERT_NO_FATAL_FAILURE(warm());
    struct Case {
        const char* what;
        FontRequest request;
        bool kept;
    };
    const Case cases[] = {
        {"another height", {.height = 12, .weight = 400, .face = "Arial"}, true},
        {"a width", {.height = -48, .width = 20, .weight = 400, .face = "Arial"}, true},
        {"underlined and struck out", {.height = -48, .underline = true, .strike_out = true, .face = "Arial"}, true},
        {"weight 0 is normal", {.height = -48, .weight = 0, .face = "Arial"}, true},
        {"599 is still normal", {.height = -48, .weight = 599, .face = "Arial"}, true},
        {"600 is bold", {.height = -48, .weight = 600, .face = "Arial"}, false},
        {"italic", {.height = -48, .weight = 400, .italic = true, .face = "Arial"}, false},
        {"another face", {.height = -48, .weight = 400, .face = "Courier New"}, false},
        {"the face in other letters", {.height = -48, .weight = 400, .face = "ARIAL"}, false},
        {"no face", {.height = -48, .weight = 400, .face = ""}, false},
    };
    for (const Case& c : cases) {
        // A case that asks the matcher adds its answer to the file, so each case starts again from
        // the warm bytes.
        write_all(cache_file, warm_bytes);
        calls = {};
        auto lib = library();
        EXPECT_NE(lib->open(c.request), nullptr) << c.what;
        // The configuration is unchanged, so making the library starts nothing; a start here comes
        // from open() not finding the key.
        EXPECT_EQ(calls.starts, c.kept ? 0 : 1) << c.what;
    }
}

// Removing or creating a file changes its folder's time. Were the folder watched, that alone would
// drop the whole cache, and the check of the single file would go untested.
TEST_F(FontCache, AnAnswerHoldsWhileItsFileIsAsItWas) {
    // Only the file itself is looked at here: its folder is not watched.
    watched = {(dir / "conf.d").string()};
    struct Case {
        const char* what;
        void (*change)(const fs::path& font);
    };
    const Case cases[] = {
        {"a new time", [](const fs::path& font) { shift_mtime(font, 7); }},
        {"another size, the time kept",
         [](const fs::path& font) {
             // The time is put back after a byte is added, so that only the size tells the change.
             const auto time = fs::last_write_time(font);
             std::ofstream(font, std::ios::binary | std::ios::app) << '\0';
             fs::last_write_time(font, time);
         }},
        {"gone", [](const fs::path& font) { fs::remove(font); }},
        {"a folder in its place",
         [](const fs::path& font) {
             fs::remove(font);
             fs::create_directory(font);
         }},
    };
    for (const Case& c : cases) {
        // remove_all, because the case before may have left a file, nothing or a folder under this
        // name.
        fs::remove_all(a.file);
        fs::copy_file(regular_.file, a.file);
        fs::remove(cache_file);
        // An earlier case may have pointed "*" at b; the cache has to be filled with a again.
        table["*"] = a;
        ASSERT_NO_FATAL_FAILURE(warm());
        // Shows that the answer holds before the change, so the start counted after it is due to
        // the change alone.
        ASSERT_NE(library()->open(clock), nullptr);
        ASSERT_EQ(calls.starts, 0) << c.what << ": the answer holds before the change";

        c.change(a.file);
        // Where the face's file is gone, fontconfig would answer another one.
        if (!fs::is_regular_file(a.file)) table["*"] = b;
        EXPECT_NE(library()->open(clock), nullptr) << c.what;
        EXPECT_EQ(calls.starts, 1) << c.what;
    }
}

TEST_F(FontCache, ANewAnswerReplacesTheOldOne) {
    ASSERT_NO_FATAL_FAILURE(warm());
    // A file's new time does not touch its folder's, so the configuration still holds and only
    // this answer fails.
    shift_mtime(a.file, 7);
    ASSERT_NE(library()->open(clock), nullptr);
    ASSERT_EQ(calls.starts, 1);
    calls = {};
    ASSERT_NE(library()->open(clock), nullptr);
    EXPECT_EQ(calls.starts, 0) << "the answer was kept again with the file's new time";
    // Reads the cache without a library: current() tells whether the recorded configuration still
    // holds, and find() gives the location kept under a key.
    FaceCache kept(cache_file);
    ASSERT_TRUE(kept.current());
    EXPECT_EQ(kept.find(match_key(clock)), a);
}

TEST_F(FontCache, AChangedConfigurationDropsEveryAnswer) {
    ASSERT_NO_FATAL_FAILURE(warm());
    struct Case {
        const char* what;
        void (*change)(const fs::path& dir);
        // Takes back the change, so that the warm bytes fit the configuration again for the next
        // case.
        void (*undo)(const fs::path& dir);
    };
    const Case cases[] = {
        {"a font added to a watched folder", [](const fs::path& d) { write_all(d / "fonts" / "new.ttf", "x"); },
         [](const fs::path& d) { fs::remove(d / "fonts" / "new.ttf"); }},
        {"a configuration folder that appears", [](const fs::path& d) { fs::create_directory(d / "conf.d"); },
         [](const fs::path& d) { fs::remove(d / "conf.d"); }},
        {"another language", [](const fs::path&) { ::setenv("FC_LANG", "ja", 1); },
         [](const fs::path&) { ::unsetenv("FC_LANG"); }},
        {"another configuration file",
         [](const fs::path& d) { ::setenv("FONTCONFIG_FILE", (d / "fonts.conf").c_str(), 1); },
         [](const fs::path&) { ::unsetenv("FONTCONFIG_FILE"); }},
    };
    // The undo steps unset both variables instead of restoring them, so they must not be set
    // beforehand.
    ASSERT_EQ(std::getenv("FC_LANG"), nullptr);
    ASSERT_EQ(std::getenv("FONTCONFIG_FILE"), nullptr);
    for (const Case& c : cases) {
        // Adding and removing a font both move the folder's time. It is saved here and put back
        // after the undo, or the warm bytes would look outdated in every later case.
        const auto folder_time = fs::last_write_time(dir / "fonts");
        write_all(cache_file, warm_bytes);
        calls = {};
        c.change(dir.path());
        // Looked at before a library is made, because the library writes the file anew.
        EXPECT_FALSE(FaceCache(cache_file).current()) << c.what;
        auto lib = library();
        EXPECT_EQ(calls.starts, 1) << c.what << ": the matcher starts at once";
        EXPECT_NE(lib->open(clock), nullptr);
        EXPECT_TRUE(FaceCache(cache_file).current()) << c.what << ": kept anew for the configuration now";
        c.undo(dir.path());
        fs::last_write_time(dir / "fonts", folder_time);
    }
}

TEST_F(FontCache, ADamagedCacheIsIgnoredAndWrittenAnew) {
    ASSERT_NO_FATAL_FAILURE(warm());
    // Finds the first answer line; the damage below is placed relative to it.
    const auto answer_at = warm_bytes.find("\nF ");
    ASSERT_NE(answer_at, std::string::npos);
    std::string other_version = warm_bytes;
    // The first " 1\n" ends the header line, so this changes only the version number.
    other_version.replace(other_version.find(" 1\n"), 3, " 2\n");
    std::string negative_index = warm_bytes;
    // From the answer line on, the first field that is 0 becomes -1.
    negative_index.replace(negative_index.find(" 0 ", answer_at), 3, " -1 ");
    std::string relative_file = warm_bytes;
    // The last path loses its leading slash and is no longer absolute.
    relative_file.replace(relative_file.rfind(":/"), 2, ":x");
    // The list goes from an empty file and a bare header to lines cut short and numbers out of
    // range. The warm bytes with "F 1" added still contain the whole good answer, yet the
    // unfinished last line is enough to have the file refused.
    const std::string cases[] = {
        "",
        "olvenar faces 1\n",
        "garbage\n\x01\xff",
        other_version,
        negative_index,
        relative_file,
        warm_bytes.substr(0, answer_at + 5),
        warm_bytes + "F 1",
        "olvenar faces 1\nE 99999999999999999999:x\n",
        "olvenar faces 1\nE 9223372036854775807:x\n",
        "olvenar faces 1\nE -1:\n",
    };
    for (const std::string& bytes : cases) {
        write_all(cache_file, bytes);
        calls = {};
        auto lib = library();
        // Checked before open(), so the start comes from refusing the file itself and not from a
        // face it lacks.
        EXPECT_EQ(calls.starts, 1) << "read as valid: " << bytes.substr(0, 60);
        EXPECT_NE(lib->open(clock), nullptr);
        calls = {};
        // A second library reads what the first one wrote in place of the damaged bytes, and needs
        // no matcher.
        ASSERT_NE(library()->open(clock), nullptr);
        EXPECT_EQ(calls.starts, 0) << "not written anew after: " << bytes.substr(0, 60);
    }
}

TEST_F(FontCache, EveryCutOfTheFileIsReadAsLessOrNothing) {
    // A write cut short by a crash: never a wrong answer, whatever byte it ends at.
    ASSERT_NO_FATAL_FAILURE(warm());
    // Adds a second answer, so that cuts fall before, inside and between two of them. This one is
    // b, which would show if the two were mixed up.
    ASSERT_NE(library()->open({.height = -48, .weight = 700, .face = "Other"}), nullptr);
    const std::string whole = read_all(cache_file);
    const std::string clock_key = match_key(clock);
    // No height is given here although the face was opened with -48: the key does not contain it.
    const std::string other_key = match_key({.weight = 700, .face = "Other"});
    // Takes each proper beginning of the file, from no bytes at all to all but the last.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        write_all(cache_file, whole.substr(0, n));
        const FaceCache cut(cache_file);
        const auto clock_answer = cut.find(clock_key);
        const auto other_answer = cut.find(other_key);
        // Having no answer is fine, but an answer has to be the full location: a path that lost
        // its last letters must not be given out.
        EXPECT_TRUE(!clock_answer || *clock_answer == a) << "cut at " << n;
        EXPECT_TRUE(!other_answer || *other_answer == b) << "cut at " << n;
    }
}

TEST_F(FontCache, ACacheThatIsNotOursOrNoFileIsPassedBy) {
    ASSERT_NO_FATAL_FAILURE(warm());
    // A link in the file's place is neither read nor written through.
    write_all(dir / "elsewhere", warm_bytes);
    fs::remove(cache_file);
    fs::create_symlink(dir / "elsewhere", cache_file);
    {
        auto lib = library();
        // The bytes behind the link are a valid cache, so the start shows that the link was not
        // followed.
        EXPECT_EQ(calls.starts, 1);
        EXPECT_NE(lib->open(clock), nullptr);
    }
    EXPECT_FALSE(fs::is_symlink(cache_file)) << "the write replaces the link with a file";
    // The new cache went into a file of its own, and the link's target kept its bytes.
    EXPECT_EQ(read_all(dir / "elsewhere"), warm_bytes);

    // Giving a file to another user takes root's rights, so this part runs only as root. The file
    // is a good cache by now, and only its owner speaks against it.
    if (::geteuid() == 0) {
        // Someone else's file, as root can make one.
        ASSERT_EQ(::chown(cache_file.c_str(), 65534, 65534), 0);
        calls = {};
        // Making the library is enough: a cache that is refused starts the matcher without any
        // open().
        library();
        EXPECT_EQ(calls.starts, 1) << "another user's cache is not believed";
    }
}

TEST_F(FontCache, AWriteThatFailsLosesNoFont) {
    // The folder cannot be made: a file stands where it would be.
    write_all(dir / "blocked", "");
    // The second run starts a matcher as the first did, because nothing could be kept between
    // them.
    for (int run = 0; run < 2; ++run) {
        calls = {};
        auto lib = library(dir / "blocked" / "faces");
        ASSERT_NE(lib, nullptr);
        EXPECT_NE(lib->open(clock), nullptr);
        EXPECT_EQ(calls.starts, 1);
    }
    // No cache at all: the same, with the answers kept for this run only.
    calls = {};
    auto lib = library({});
    EXPECT_NE(lib->open(clock), nullptr);
    EXPECT_NE(lib->open(clock), nullptr);
    // Both open() calls ask for the same face, and the second is answered from memory.
    EXPECT_EQ(calls.best, 1);
}

TEST_F(FontCache, AMatcherThatCannotStartMeansNoLibraryOrNoNewFaces) {
    // Nothing kept: no fonts at all, as when fontconfig could not load its configuration.
    EXPECT_EQ(make_library([] { return std::unique_ptr<FontMatcher>(); }, cache_file), nullptr);
    // With the clock's face kept, make_library gives a library even though its matcher will fail
    // to start.
    ASSERT_NO_FATAL_FAILURE(warm());
    int starts = 0;
    auto lib = make_library(
        [&] {
            ++starts;
            return std::unique_ptr<FontMatcher>();
        },
        cache_file);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(lib->open(clock), nullptr) << "a kept face needs no matcher";
    // This face is not in the cache, so the matcher is tried, fails, and the result is no font
    // instead of a substitute.
    EXPECT_EQ(lib->open({.height = -48, .face = "Other"}), nullptr);
    EXPECT_TRUE(lib->families().empty());
    // Both the unknown face and families() needed the matcher, yet only the first of them tried to
    // start it.
    EXPECT_EQ(starts, 1) << "a matcher that failed is not tried again";
}

// fontconfig's own answers, through the real matcher, kept and given back unchanged.
TEST_F(FontCache, KeptAnswersAreFontconfigsOwn) {
    const FontRequest requests[] = {
        {.height = -48, .weight = 400, .face = "Arial"},
        {.height = 16, .weight = 700, .face = "System"},
        {.height = -13, .weight = 400, .face = "MS Sans Serif"},
        {.height = -20, .weight = 700, .italic = true, .face = "Times New Roman"},
        {.height = -20, .weight = 400, .italic = true, .face = "Courier New"},
        {.height = -20, .weight = 400, .face = "No Such Face"},
        {.height = 0, .weight = 400, .face = ""},
    };
    // Counts only the starts made by the two libraries; the matcher created directly below, for
    // comparison, does not pass through here.
    int starts = 0;
    const auto start = [&] {
        ++starts;
        return FontMatcher::create();
    };
    auto cold = make_library(start, cache_file);
    ASSERT_NE(cold, nullptr);
    std::vector<std::unique_ptr<Font>> cold_fonts;
    for (const FontRequest& r : requests) cold_fonts.push_back(cold->open(r));

    auto warm = make_library(start, cache_file);
    ASSERT_NE(warm, nullptr);
    const auto fontconfig = FontMatcher::create();
    const FaceCache kept(cache_file);
    for (std::size_t i = 0; i < std::size(requests); ++i) {
        const FontRequest& r = requests[i];
        // The kept answer is compared with a fresh one from fontconfig for the same request, file
        // and index alike.
        EXPECT_EQ(kept.find(match_key(r)), fontconfig->best(r)) << r.face;
        const auto font = warm->open(r);
        ASSERT_NE(font, nullptr) << r.face;
        ASSERT_NE(cold_fonts[i], nullptr) << r.face;
        // The same face at the same size draws the same pixels.
        Surface cold_text(160, 80), warm_text(160, 80);
        cold_fonts[i]->draw(cold_text, Region(cold_text.bounds()), 2, 2, "12:34 \xC4g", 0x00FFFFFF);
        font->draw(warm_text, Region(warm_text.bounds()), 2, 2, "12:34 \xC4g", 0x00FFFFFF);
        // Differences are summed, so a wrong face gives one failure with a count instead of up to
        // 12800, one for each pixel.
        int differing = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 160; ++x) differing += cold_text.at(x, y) != warm_text.at(x, y);
        EXPECT_EQ(differing, 0) << r.face;
    }
    EXPECT_EQ(starts, 1) << "only the first library started fontconfig";
}

TEST_F(FontCache, TheFileLivesInTheProgramsPrivateCacheFolder) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // Copied, because the string getenv returned may not survive the setenv below.
    const std::string restore = saved ? saved : "";
    // The cache folder's name, expected in the path below, comes from these names.
    set_product({"olvenar", "olvenar", "Olvenar"});
    ::setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(face_cache_file(), dir / "xdg" / "olvenar" / "faces");
    struct stat st {};
    // Nothing here made the folder, so face_cache_file() has created it, open to its owner only.
    ASSERT_EQ(::stat((dir / "xdg" / "olvenar").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    if (::geteuid() == 0) {
        // Root keeps nothing in a user's folder, and makes nothing there.
        fs::create_directory(dir / "users");
        ASSERT_EQ(::chown((dir / "users").c_str(), 65534, 65534), 0);
        ::setenv("XDG_CACHE_HOME", (dir / "users").c_str(), 1);
        // An empty path means that no cache is kept, the case library({}) runs in
        // AWriteThatFailsLosesNoFont.
        EXPECT_EQ(face_cache_file(), fs::path());
        EXPECT_FALSE(fs::exists(dir / "users" / "olvenar"));
    }
    ::setenv("XDG_CACHE_HOME", restore.c_str(), 1);
}

}  // namespace
}  // namespace plat::fontdetail
