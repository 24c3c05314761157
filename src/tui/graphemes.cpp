/*
 * Turns UTF-8 text into the clusters and cell widths that drawing and measuring share.
 * split_graphemes decodes one code point at a time and feeds it to a ClusterBuilder, which closes
 * a cluster when utf8proc reports a break, at a replacement symbol, or at the final flush.
 */
#include "tui/graphemes.hpp"

#include <utf8proc.h>

#include <algorithm>

#include "util/unicode.hpp"

namespace zq::tui {

namespace {

int code_width(char32_t code) {
    return std::max(0, utf8proc_charwidth(static_cast<utf8proc_int32_t>(code)));
}

constexpr bool is_regional_indicator(char32_t code) {
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

// Holds the one open cluster. An empty `current_` means none is open, and `previous_` then has no
// say.
class ClusterBuilder {
  public:
    explicit ClusterBuilder(std::vector<Grapheme>& out) : out_(out) {}

    void add(char32_t code) {
        // `state_` carries what the break rules need beyond the last pair of code points, so four
        // regional indicators in a row become two flags and not one cluster.
        if (!current_.empty() &&
            utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous_),
                                             static_cast<utf8proc_int32_t>(code), &state_)) {
            flush();
        }
        append_utf8(current_, code);
        // A cluster is as wide as its first glyph: what follows it (marks,
        // variation selectors, skin tones, joined emoji) draws over that glyph,
        // as terminals draw it. Two regional indicators make one flag of two cells.
        if (width_ == 0) {
            // A zero-width code point leaves the width at 0, so a later one in the same cluster
            // can still set it.
            width_ = code_width(code);
        } else if (is_regional_indicator(code) && is_regional_indicator(previous_)) {
            width_ = 2;
        }
        previous_ = code;
    }

    void add_replacement() {
        // Closes the open cluster first, which keeps the output in text order and stops marks from
        // joining across the replacement.
        flush();
        out_.push_back(Grapheme{std::string(kReplacementSymbol), 1});
    }

    void flush() {
        // Clusters without width are dropped here; the clear below discards their text and also
        // resets the moved-from string.
        if (!current_.empty() && width_ > 0) {
            out_.push_back(
                Grapheme{std::move(current_), static_cast<std::uint8_t>(std::min(width_, 2))});
        }
        current_.clear();
        width_ = 0;
        state_ = 0;
    }

  private:
    std::vector<Grapheme>& out_;
    std::string current_;
    int width_ = 0;
    char32_t previous_ = 0;
    utf8proc_int32_t state_ = 0;
};

}  // namespace

std::vector<Grapheme> split_graphemes(std::string_view text) {
    std::vector<Grapheme> out;
    ClusterBuilder builder(out);
    std::size_t offset = 0;
    while (offset < text.size()) {
        DecodedChar decoded = decode_utf8(text, offset);
        // Advances at least one byte, so the loop ends even if a decode reports length 0.
        offset += std::max<std::size_t>(decoded.length, 1);
        // Tabs and line breaks are control codes too, so each shows as one replacement cell.
        if (!decoded.valid || is_control_code(decoded.code)) {
            builder.add_replacement();
        } else {
            builder.add(decoded.code);
        }
    }
    builder.flush();
    return out;
}

std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    // Uses the same split as Buffer::set_text, so the measured width matches the cells drawn when
    // nothing is cut off.
    for (const auto& grapheme : split_graphemes(text)) width += grapheme.width;
    return width;
}

}  // namespace zq::tui
