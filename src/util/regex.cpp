/*
 * Compiles patterns with PCRE2 and turns its match results into spans that own no PCRE2 memory.
 * Regex::compile stores the compiled code and its capture count; search uses both, taking fresh
 * match data for each call and copying the offsets out before that data is freed. Searching leaves
 * the Regex itself unchanged.
 */
#include "util/regex.hpp"

#include <pcre2.h>

namespace zq {

namespace {

std::string pcre2_message(int code) {
    PCRE2_UCHAR buffer[256];
    int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    // A negative length means PCRE2 had no complete text for this code, so the number itself is
    // reported.
    if (length < 0)
        return fmt::format("regular expression error {}", code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

pcre2_code* as_code(void* code) {
    return static_cast<pcre2_code*>(code);
}

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

std::string_view RegexMatch::group(std::size_t group) const {
    // Guards the dereference below: an index past the pattern's groups and a group that did not
    // match both give an empty view.
    if (!has(group))
        return {};
    const RegexSpan& found = *spans_[group];
    return subject_.substr(found.begin, found.end - found.begin);
}

std::optional<RegexSpan> RegexMatch::span(std::size_t group) const {
    if (!has(group))
        return std::nullopt;
    return spans_[group];
}

void Regex::CodeDeleter::operator()(void* code) const {
    pcre2_code_free(as_code(code));
}

Result<Regex> Regex::compile(std::string_view pattern) {
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error_code,
                                     &error_offset, nullptr);
    if (code == nullptr) {
        return Error::format("invalid regular expression at offset {}: {}", error_offset,
                             pcre2_message(error_code));
    }
    // Matched by machine code where the platform allows it; without it (an
    // error here) the interpreter matches, with the same results.
    (void)pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    return Regex(std::string(pattern), code, captures);
}

Result<std::optional<RegexMatch>> Regex::search(std::string_view subject,
                                                std::size_t offset) const {
    // An offset equal to the size is allowed, since a pattern such as "$" can still match empty
    // there.
    if (offset > subject.size()) {
        return Error::format("search offset {} is past the end of the text", offset);
    }
    // Sized from the pattern, so there is room for the offsets of every group and a successful
    // match does not return 0.
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(as_code(code_.get()), nullptr));
    if (data == nullptr)
        return Error("out of memory for regular expression match data");
    // An empty view may carry a null pointer, which PCRE2 refuses even for length 0.
    PCRE2_SPTR text = subject.empty() ? reinterpret_cast<PCRE2_SPTR>("")
                                      : reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc =
        pcre2_match(as_code(code_.get()), text, subject.size(), offset, 0, data.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH)
        return std::optional<RegexMatch>{};
    if (rc < 0)
        return Error(pcre2_message(rc));

    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    std::vector<std::optional<RegexSpan>> spans(capture_count_ + 1);
    // Groups past the returned count did not take part in the match.
    for (std::size_t group = 0; group < spans.size() && group < static_cast<std::size_t>(rc);
         ++group) {
        PCRE2_SIZE begin = ovector[2 * group];
        PCRE2_SIZE end = ovector[2 * group + 1];
        // A lower group can be unset too: (a)|(b) on "b" returns 3 with group 1 unset.
        if (begin == PCRE2_UNSET)
            continue;
        spans[group] = RegexSpan{begin, end};
    }
    return std::optional<RegexMatch>{RegexMatch(subject, std::move(spans))};
}

}  // namespace zq
