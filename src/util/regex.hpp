#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace zq {

// Where one capture group matched: byte offsets into the subject, end exclusive.
struct RegexSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// One successful search: group 0 is the whole match, then the capture groups in
// pattern order. Borrows the subject, which must outlive the match.
class RegexMatch {
  public:
    RegexMatch(std::string_view subject, std::vector<std::optional<RegexSpan>> spans)
        : subject_(subject), spans_(std::move(spans)) {}

    // Group 0 and every capture group of the pattern.
    std::size_t group_count() const { return spans_.size(); }
    // False for a group outside the pattern or one that took no part in the match.
    bool has(std::size_t group) const { return group < spans_.size() && spans_[group].has_value(); }
    // The matched text of a group; empty when the group did not take part.
    std::string_view group(std::size_t group) const;
    std::optional<RegexSpan> span(std::size_t group) const;
    std::size_t begin() const { return spans_[0]->begin; }
    std::size_t end() const { return spans_[0]->end; }

  private:
    std::string_view subject_;
    std::vector<std::optional<RegexSpan>> spans_;
};

// A compiled PCRE2 pattern (8-bit, UTF with Unicode classes: \d, \s, \w and \b
// in the Unicode sense), case-sensitive. Invalid UTF-8 in a subject never
// matches but does not fail the search. Constant patterns are meant to be
// compiled once per process:
//     static const Result<Regex> pattern = Regex::compile("...");
class Regex {
  public:
    // The compiler's message with the offset in the pattern on failure.
    static Result<Regex> compile(std::string_view pattern);

    // The leftmost match starting at or after byte `offset`, or none. Fails on
    // an offset past the end and on the engine's own limits.
    Result<std::optional<RegexMatch>> search(std::string_view subject,
                                             std::size_t offset = 0) const;

    // Number of capture groups, without group 0.
    std::size_t capture_count() const { return capture_count_; }
    const std::string& pattern() const { return pattern_; }

  private:
    struct CodeDeleter {
        void operator()(void* code) const;
    };

    Regex(std::string pattern, void* code, std::size_t capture_count)
        : pattern_(std::move(pattern)), code_(code), capture_count_(capture_count) {}

    std::string pattern_;
    // A pcre2_code_8, kept opaque so users need not include the PCRE2 header.
    std::unique_ptr<void, CodeDeleter> code_;
    std::size_t capture_count_ = 0;
};

}  // namespace zq
