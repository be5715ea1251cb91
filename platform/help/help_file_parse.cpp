/*
 * Reads a help file's text line by line into topics, stopping at the first line found wrong. The
 * text is split into views of the caller's bytes, and each line is either skipped, taken as a
 * directive or added to the current topic's text. The parser's fields carry what one line means
 * for the next: the open topic, the open paragraph and whether .end has come. A topic is checked
 * for text when the next one starts or the file ends.
 */
#include <charconv>

#include "help/help_file.h"
#include "kernel/cp1252.h"

namespace plat::help {
namespace {

constexpr std::string_view kSignature = "OLVENAR-HELP 1";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits the text into lines ending in LF or CR LF; the last line may lack its end.
std::vector<std::string_view> split_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    // "a\r\nb\n" gives the lines "a" and "b": a line end at the very end adds no empty line after
    // it.
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

class Parser {
public:
    ParseResult run(std::string_view bytes);

private:
    // Returns false so that a check can record its error and leave in one statement.
    bool fail(int line, std::string why) {
        error_ = {line, std::move(why)};
        return false;
    }
    bool line(int number, std::string_view text);
    bool directive(int number, std::string_view text);
    bool text_line(int number, std::string_view text);
    bool finish_topic(int number);

    ParseError error_;
    HelpFile file_;
    // Null before the first .topic. It points into file_.topics, whose growth can move the topics,
    // so it is set again after each push_back.
    Topic* topic_ = nullptr;
    bool in_paragraph_ = false;
    bool ended_ = false;
    std::size_t topic_chars_ = 0;
};

ParseResult Parser::run(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) {
        fail(0, "larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return error_;
    }
    const std::vector<std::string_view> lines = split_lines(bytes);
    if (lines.empty() || lines[0] != kSignature) {
        fail(1, "does not begin with the line " + std::string(kSignature));
        return error_;
    }
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!line(static_cast<int>(i) + 1, lines[i])) return error_;
    if (!ended_) {
        fail(static_cast<int>(lines.size()), "ends without .end");
        return error_;
    }
    return std::move(file_);
}

bool Parser::line(int number, std::string_view raw) {
    if (raw.size() > kMaxLineBytes) return fail(number, "line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (raw.find('\0') != std::string_view::npos) return fail(number, "a zero byte");
    // This stands before the test for '#', so after .end even a comment is refused; blank lines
    // alone may follow.
    if (ended_) return trim(raw).empty() || fail(number, "text after .end");
    // Only a '#' or '.' in the first column counts: " .end" is text. A comment leaves the
    // paragraph open, so text goes on across it.
    if (raw.starts_with('#')) return true;
    if (raw.starts_with('.')) return directive(number, raw);
    return text_line(number, raw);
}

bool Parser::directive(int number, std::string_view text) {
    in_paragraph_ = false;
    if (trim(text) == ".end") {
        ended_ = true;
        return finish_topic(number);
    }
    if (!text.starts_with(".topic ")) return fail(number, "unknown line " + std::string(trim(text)));
    // The topic before is closed first, so one without text is reported at the line of the .topic
    // or .end that follows it.
    if (!finish_topic(number)) return false;

    // From ".topic 12 Printing" rest is "12 Printing", digits "12" and the title "Printing".
    std::string_view rest = trim(text.substr(7));
    const std::size_t blank = rest.find_first_of(" \t");
    const std::string_view digits = rest.substr(0, blank);
    std::uint32_t context = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), context);
    // from_chars stops at the first character that is no digit, so "12a" is refused by where it
    // ended and 4294967296 by its range error.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return fail(number, "a topic needs a context number from 0 to 4294967295");
    if (file_.find(context)) return fail(number, "context number " + std::to_string(context) + " given twice");
    if (file_.topics.size() == kMaxTopics) return fail(number, "more than " + std::to_string(kMaxTopics) + " topics");

    const auto title = utf8_to_cp1252_exact(trim(blank == std::string_view::npos ? "" : rest.substr(blank)));
    if (!title) return fail(number, "not UTF-8 of Windows-1252 characters");
    if (title->empty()) return fail(number, "a topic needs a title");
    // Windows-1252 has one byte a character, so the size is the number of characters.
    if (title->size() > kMaxTitleChars) return fail(number, "title longer than " + std::to_string(kMaxTitleChars));
    file_.topics.push_back(Topic{context, *title, {}});
    topic_ = &file_.topics.back();
    topic_chars_ = 0;
    return true;
}

bool Parser::text_line(int number, std::string_view raw) {
    std::string_view text = trim(raw);
    if (text.empty()) {
        in_paragraph_ = false;
        return true;
    }
    if (!topic_) return fail(number, "text before the first .topic");
    bool item = false;
    // Tested on the untrimmed line: an indented "- " is plain text and continues an open
    // paragraph.
    if (raw.starts_with("- ")) {
        item = true;
        in_paragraph_ = false;
        text = trim(raw.substr(2));
    } else if (raw.starts_with('\\')) {
        text = trim(raw.substr(1));  // a text that begins with '.', '#' or "- "
    }
    const auto converted = utf8_to_cp1252_exact(text);
    if (!converted) return fail(number, "not UTF-8 of Windows-1252 characters");
    // The one more stands for the line's end or the blank that joins it: 80 characters count as
    // 81.
    topic_chars_ += converted->size() + 1;
    if (topic_chars_ > kMaxTopicChars) return fail(number, "topic longer than " + std::to_string(kMaxTopicChars));

    // Lines without a blank line between them flow into one paragraph, and plain lines after an
    // item continue that item.
    if (in_paragraph_) {
        topic_->paragraphs.back().text += ' ';
        topic_->paragraphs.back().text += *converted;
    } else {
        topic_->paragraphs.push_back(Paragraph{item, *converted});
        in_paragraph_ = true;
    }
    return true;
}

bool Parser::finish_topic(int number) {
    // Without a topic there is nothing to check, so the first .topic passes.
    if (topic_ && topic_->paragraphs.empty()) return fail(number, "topic " + std::to_string(topic_->context) + " has no text");
    return true;
}

}  // namespace

// The pointer leads into topics and holds only until that vector changes.
const Topic* HelpFile::find(std::uint32_t context) const {
    for (const Topic& t : topics)
        if (t.context == context) return &t;
    return nullptr;
}

ParseResult parse_help_file(std::string_view bytes) { return Parser().run(bytes); }

}  // namespace plat::help
