/*
 * Feeds tables of input and expected output to the four text escapers behind the exports: CSV,
 * JSON, HTML and iCalendar. Each one takes a string and returns the escaped text; the CSV and JSON
 * ones also add the surrounding quotes. The JSON escaper is checked a second way, by parsing its
 * output with a separate library.
 */
#include "db/export/escapers.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zq {
namespace {

struct EscapeCase {
    std::string input;
    std::string expected;
};

TEST(CsvQuote, QuotesEveryFieldAndDoublesQuotes) {
    // A lone quote becomes four: the outer pair and the doubled one. Backslashes and line breaks
    // pass unchanged.
    const std::vector<EscapeCase> cases = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"\"", "\"\"\"\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b\nc\r\nd", "\"a,b\nc\r\nd\""},
        {"caf\u00e9 \u2014 \u65e5", "\"caf\u00e9 \u2014 \u65e5\""},
        {"back\\slash;semi", "\"back\\slash;semi\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csv_quote(c.input), c.expected) << c.input;
    }
}

TEST(JsonString, EscapesTheFourCharactersAndOtherControlsAsUnicode) {
    const std::vector<EscapeCase> cases = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"\\n", "\"\\\\n\""},
        {"\n", "\"\\n\""},
        {"\r\n", "\"\\r\\n\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\path\\\"x\"", "\"C:\\\\path\\\\\\\"x\\\"\""},
        {"a\tb", "\"a\\u0009b\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        {"\x1b[0m\x1f\x7f", "\"\\u001b[0m\\u001f\x7f\""},
        {"caf\u00e9 \u2014 \U0001F600", "\"caf\u00e9 \u2014 \U0001F600\""},
        {"</script>&'", "\"</script>&'\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_string(c.input), c.expected) << c.input;
    }
}

TEST(JsonString, ParsesBackToTheSameText) {
    std::string every_ascii;
    // The loop stops before 0x80 because a single byte from there on is not valid UTF-8, which the
    // parser refuses.
    for (int c = 0; c < 0x80; ++c) {
        every_ascii += static_cast<char>(c);
    }
    const std::vector<std::string> inputs = {
        "",
        "\\n",
        "\n",
        "tab\there",
        "quote \" and \\ backslash",
        every_ascii,
        "caf\u00e9 \u2018bonjour\u2019 \U0001F600",
        "line one\r\nline two",
    };
    for (const auto& input : inputs) {
        auto parsed = nlohmann::json::parse(json_string(input));
        ASSERT_TRUE(parsed.is_string());
        EXPECT_EQ(parsed.get<std::string>(), input);
    }
}

TEST(HtmlEscape, ReplacesTheFourSpecialCharacters) {
    // An input that already looks like an entity is escaped again: `&lt;` becomes `&amp;lt;`, so
    // the reader sees the text as typed. The apostrophe is left alone.
    const std::vector<EscapeCase> cases = {
        {"", ""},
        {"plain", "plain"},
        {"a < b && c > \"d\"", "a &lt; b &amp;&amp; c &gt; &quot;d&quot;"},
        {"&lt;", "&amp;lt;"},
        {"it's", "it's"},
        {"one\ntwo\r\n", "one\ntwo\r\n"},
        {"caf\u00e9", "caf\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(html_escape(c.input), c.expected) << c.input;
    }
}

TEST(IcsEscape, EscapesTheSpecialCharactersAndWritesNoControlButTab) {
    // CR LF counts as one break, so `\r\r\n\n` gives three: the lone CR, the pair and the last LF.
    // Other ASCII controls are dropped, but U+0085 stays. For `\,` the backslash is doubled and
    // the comma gets its own, which makes `\\\,`.
    const std::vector<EscapeCase> cases = {
        {"", ""},
        {"plain", "plain"},
        {"a,b;c", "a\\,b\\;c"},
        {"C:\\Users\\me", "C:\\\\Users\\\\me"},
        {"one\ntwo", "one\\ntwo"},
        {"keep\r\n", "keep\\n"},
        {"lone\rcr\r", "lone\\ncr\\n"},
        {"\r\r\n\n", "\\n\\n\\n"},
        {"tab\tstays", "tab\tstays"},
        {std::string("nul\0bell\a esc\x1b del\x7f", 19), "nulbell esc del"},
        {"\\,", "\\\\\\,"},
        {"caf\u00e9 \"x\" \u0085", "caf\u00e9 \"x\" \u0085"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ics_escape(c.input), c.expected) << c.input;
    }
}

}  // namespace
}  // namespace zq
