/*
 * Checks how filter text is split into tokens, which quotes are refused, and how a token is
 * printed for messages. The expected lists are built with short helpers and compared in order with
 * what `tokenize_filter` returns. Grammar plays no part here, so sequences that make no valid
 * filter, such as a run of operators, are still accepted.
 */
#include "filter/filter_token.hpp"

#include <gtest/gtest.h>

namespace zq {
namespace {

using Kind = FilterToken::Kind;

FilterToken word(const char* text) { return FilterToken::word(text); }
FilterToken str(const char* text) { return FilterToken::string(text); }
FilterToken op(CmpOp value) { return FilterToken::comparison(value); }
FilterToken of(Kind kind) { return FilterToken::of(kind); }

struct TokenCase {
    const char* text;
    std::vector<FilterToken> tokens;
};

// The longer operator wins, so "<=" is one token and "!=" is not read as a negation. A single "&"
// ends the word before it and begins a new one: "R&D" becomes "R" and "&D" unless quoted. Keywords
// count only as whole words, which keeps "android" intact. Empty quotes still give a token. An
// escaped n in quotes is the letter n, not a line break.
TEST(FilterTokenizer, SplitsTextIntoTokens) {
    const std::vector<TokenCase> cases = {
        {"a&&b", {word("a"), of(Kind::And), word("b")}},
        {"text='R&D'", {word("text"), op(CmpOp::Eq), str("R&D")}},
        {"text=R&D", {word("text"), op(CmpOp::Eq), word("R"), word("&D")}},
        {"!done != x", {of(Kind::Not), word("done"), op(CmpOp::Ne), word("x")}},
        {"< <= > >= = ~",
         {op(CmpOp::Lt), op(CmpOp::Le), op(CmpOp::Gt), op(CmpOp::Ge), op(CmpOp::Eq),
          op(CmpOp::Eq)}},
        {"priority<=2", {word("priority"), op(CmpOp::Le), word("2")}},
        {"AND Or nOt || and",
         {of(Kind::And), of(Kind::Or), of(Kind::Not), of(Kind::Or), of(Kind::And)}},
        {"(done)", {of(Kind::LParen), word("done"), of(Kind::RParen)}},
        // A lone ampersand or bar starts a word; the tokenizer always moves on.
        {"& | &|x", {word("&"), word("|"), word("&"), word("|x")}},
        // Quote characters inside a word are ordinary.
        {"it's o\"k", {word("it's"), word("o\"k")}},
        {"android organ notes", {word("android"), word("organ"), word("notes")}},
        // Unicode White_Space separates tokens, not only ASCII blanks.
        {"done\u00A0open\u3000and\u2028alarm\u0085x",
         {word("done"), word("open"), of(Kind::And), word("alarm"), word("x")}},
        {"caf\u00E9=\u00C9t\u00E9", {word("caf\u00E9"), op(CmpOp::Eq), word("\u00C9t\u00E9")}},
        // Escapes: a backslash stands the next character for itself.
        {R"('it\'s')", {str("it's")}},
        {R"("a\\b\n\"")", {str("a\\bn\"")}},
        {R"("say 'hi'" 'say "hi"')", {str("say 'hi'"), str("say \"hi\"")}},
        {R"('' "")", {str(""), str("")}},
        {"'\\\u00E9'", {str("\u00E9")}},
        {"", {}},
        {" \t\r\n ", {}},
    };
    for (const auto& c : cases) {
        auto tokens = tokenize_filter(c.text);
        ASSERT_TRUE(tokens.ok()) << c.text << ": " << tokens.error().message();
        EXPECT_EQ(*tokens, c.tokens) << c.text;
    }
}

// An escaped quote does not close the string, nor does a quote of the other kind. Text that ends
// just after a backslash is refused in the same way.
TEST(FilterTokenizer, RefusesUnterminatedQuotes) {
    for (const char* text : {"'abc", "text = \"abc", "'abc\\'", "'abc\\", "\"", "'abc\""}) {
        auto tokens = tokenize_filter(text);
        ASSERT_FALSE(tokens.ok()) << text;
        EXPECT_EQ(tokens.error(), Error("unterminated quoted string")) << text;
    }
}

// The parser's "unexpected token" messages show tokens in this form. Quotes, backslashes and line
// breaks are escaped, and the control character 0x1b is written as its hexadecimal code in braces,
// so the output stays on one readable line.
TEST(FilterTokenizer, DescribesTokensForMessages) {
    EXPECT_EQ(token_debug_text(word("open")), R"(Word("open"))");
    EXPECT_EQ(token_debug_text(str("a\"b\\c\n\x1b")), R"(String("a\"b\\c\n\u{1b}"))");
    EXPECT_EQ(token_debug_text(op(CmpOp::Ge)), "Op(Ge)");
    EXPECT_EQ(token_debug_text(op(CmpOp::Ne)), "Op(Ne)");
    EXPECT_EQ(token_debug_text(of(Kind::RParen)), "RParen");
    EXPECT_EQ(token_debug_text(of(Kind::LParen)), "LParen");
    EXPECT_EQ(token_debug_text(of(Kind::Not)), "Not");
    EXPECT_EQ(token_debug_text(of(Kind::And)), "And");
    EXPECT_EQ(token_debug_text(of(Kind::Or)), "Or");
}

}  // namespace
}  // namespace zq
