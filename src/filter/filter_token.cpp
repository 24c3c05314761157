/*
 * Cuts filter text into tokens in one pass from left to right, and describes single tokens for
 * error messages. Each round either skips one white space character or emits one token (an
 * operator, a quoted string or a bare word) and moves the shared byte position past it. The words
 * and, or and not become the same tokens as &&, || and !, so a parser need not know both
 * spellings. An unclosed quote is the sole failure.
 */
#include "filter/filter_token.hpp"

#include "util/quoted.hpp"
#include "util/unicode.hpp"

namespace zq {

std::string_view cmp_op_name(CmpOp op) {
    switch (op) {
        case CmpOp::Eq: return "Eq";
        case CmpOp::Ne: return "Ne";
        case CmpOp::Lt: return "Lt";
        case CmpOp::Le: return "Le";
        case CmpOp::Gt: return "Gt";
        case CmpOp::Ge: return "Ge";
    }
    return "Eq";
}

namespace {

using Kind = FilterToken::Kind;

// The characters that end a bare word (besides whitespace).
bool ends_word(char c) { return std::string_view("()=!<>~&|").find(c) != std::string_view::npos; }

// The length of the whitespace character at `offset`, or 0 when there is none.
std::size_t white_space_length(std::string_view text, std::size_t offset) {
    // Bytes that do not decode count as no white space, so they end up in a word instead of
    // separating words.
    auto decoded = decode_utf8(text, offset);
    return decoded.valid && is_white_space(decoded.code) ? decoded.length : 0;
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    Result<std::vector<FilterToken>> run() {
        std::vector<FilterToken> tokens;
        while (pos_ < text_.size()) {
            if (auto skip = white_space_length(text_, pos_)) {
                pos_ += skip;
                continue;
            }
            char c = text_[pos_];
            char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
            // Inside this switch, continue means a token was taken, while break means the
            // character starts a bare word, which is read below.
            switch (c) {
                case '!':
                    if (next == '=') {
                        take(tokens, FilterToken::comparison(CmpOp::Ne), 2);
                    } else {
                        take(tokens, FilterToken::of(Kind::Not), 1);
                    }
                    continue;
                // A quote opens a string only where a token starts; inside a bare word it is an
                // ordinary character.
                case '"':
                case '\'': {
                    ZQ_TRY(auto quoted, read_quoted(c));
                    tokens.push_back(FilterToken::string(std::move(quoted)));
                    continue;
                }
                case '&':
                case '|':
                    // "open&&done" gives three tokens, but in "a&b" the single & opens a second
                    // word, "&b".
                    if (next == c) {
                        take(tokens, FilterToken::of(c == '&' ? Kind::And : Kind::Or), 2);
                        continue;
                    }
                    break;  // a single one starts a word
                case '(': take(tokens, FilterToken::of(Kind::LParen), 1); continue;
                case ')': take(tokens, FilterToken::of(Kind::RParen), 1); continue;
                case '=':
                case '~': take(tokens, FilterToken::comparison(CmpOp::Eq), 1); continue;
                case '<':
                case '>': {
                    bool or_equal = next == '=';
                    CmpOp op = c == '<' ? (or_equal ? CmpOp::Le : CmpOp::Lt)
                                        : (or_equal ? CmpOp::Ge : CmpOp::Gt);
                    take(tokens, FilterToken::comparison(op), or_equal ? 2 : 1);
                    continue;
                }
                default:
                    break;
            }
            tokens.push_back(read_word());
        }
        return tokens;
    }

private:
    void take(std::vector<FilterToken>& tokens, FilterToken token, std::size_t length) {
        tokens.push_back(std::move(token));
        pos_ += length;
    }

    // A text between two copies of `quote`; a backslash stands the next character for itself.
    Result<std::string> read_quoted(char quote) {
        ++pos_;
        std::string collected;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == quote) {
                ++pos_;
                return collected;
            }
            // The whole UTF-8 character after the backslash is copied, so a multi-byte one stays
            // intact; \n gives the letter n, not a line break. A backslash that ends the text has
            // nothing to escape and leads to the unterminated error.
            if (c == '\\' && pos_ + 1 < text_.size()) {
                auto escaped = decode_utf8(text_, pos_ + 1);
                collected.append(text_.substr(pos_ + 1, escaped.length));
                pos_ += 1 + escaped.length;
                continue;
            }
            collected += c;
            ++pos_;
        }
        return Error("unterminated quoted string");
    }

    // A bare word: its first character whatever it is, then up to whitespace or
    // one of the operator characters.
    FilterToken read_word() {
        std::size_t start = pos_;
        // Taken without a test because a lone & is itself a word-ending character: stopping on it
        // would yield an empty word and never advance.
        pos_ += decode_utf8(text_, pos_).length;
        while (pos_ < text_.size() && !ends_word(text_[pos_]) &&
               white_space_length(text_, pos_) == 0) {
            pos_ += decode_utf8(text_, pos_).length;
        }
        std::string word(text_.substr(start, pos_ - start));
        // Keywords are matched on a lower-cased copy, so other words keep their typed case. Quoted
        // text skips this step, so a quoted "and" stays a String.
        std::string lowered = to_lower(word);
        if (lowered == "and") return FilterToken::of(Kind::And);
        if (lowered == "or") return FilterToken::of(Kind::Or);
        if (lowered == "not") return FilterToken::of(Kind::Not);
        return FilterToken::word(std::move(word));
    }

    // A view of the caller's text, which must outlive the tokenizer; the tokens hold their own
    // copies.
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

Result<std::vector<FilterToken>> tokenize_filter(std::string_view text) {
    return Tokenizer(text).run();
}

std::string token_debug_text(const FilterToken& token) {
    switch (token.kind) {
        case Kind::Word: return "Word(" + quoted_form(token.text) + ")";
        case Kind::String: return "String(" + quoted_form(token.text) + ")";
        case Kind::And: return "And";
        case Kind::Or: return "Or";
        case Kind::Not: return "Not";
        case Kind::LParen: return "LParen";
        case Kind::RParen: return "RParen";
        case Kind::Op: return "Op(" + std::string(cmp_op_name(token.op)) + ")";
    }
    return {};
}

}  // namespace zq
