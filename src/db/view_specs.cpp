/*
 * Turns the compact text of a view's columns and sections into checked structs. A column list is
 * cut at commas and each column at colons into positional fields; a section list is cut at
 * semicolons and each section at bars. Each field is checked in turn, then the combinations that
 * depend on several fields, and the first error ends the whole parse. Blank pieces between list
 * separators are skipped. The standard columns are built directly, without passing through the
 * text form.
 */
#include "db/view_specs.hpp"

#include <algorithm>
#include <string>

#include "db/column_reference.hpp"
#include "filter/filter_parser.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Yields at least one part, so callers may use the first without a test: "a,,b" gives three parts
// with an empty middle, and "a," gives two. The parts point into the text, which must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool is_column_field_word(std::string_view word) {
    return std::find(kColumnFieldWords.begin(), kColumnFieldWords.end(), word) !=
           kColumnFieldWords.end();
}

// The fields on which an aggregate other than none is accepted.
bool is_numeric_field(std::string_view field) {
    return field == "value" || field == "numeric" || field == "priority";
}

// Any text that is not a plain unsigned number gives the default width; a
// number is brought into the range a terminal column can use.
std::uint16_t read_width(std::string_view text) {
    auto width = parse_integer<std::uint16_t>(text);
    if (!width) return 20;
    // A width of 2 becomes 4 and 500 becomes 100, without an error.
    return std::clamp<std::uint16_t>(*width, 4, 100);
}

// The reference form is tried before lower-casing, so a category name reaches its parser in the
// spelling the user gave. Only a plain field word is matched without regard to case.
Status read_field(ViewColumn& column, std::string_view text) {
    std::string_view trimmed = trim(text);
    if (auto reference = parse_column_reference(trimmed)) {
        column.field = reference->kind;
        column.category = reference->category;
        return success();
    }
    std::string word = to_lower(trimmed);
    if (!is_column_field_word(word)) return Error::format("unknown view column {}", word);
    column.field = std::move(word);
    return success();
}

Status read_aggregate(ViewColumn& column, std::string_view text) {
    ZQ_TRY(column.aggregate, aggregate_from_text(to_lower(trim(text))));
    return success();
}

Status read_decimals(ViewColumn& column, std::string_view text) {
    constexpr const char* kMessage = "numeric column decimal places must be 0 through 15";
    auto decimals = parse_integer<std::uint8_t>(trim(text));
    // The parse error is kept as the cause beneath the general message. Numbers from 16 up that
    // still fit in eight bits parse and are refused by the next test.
    if (!decimals) return std::move(decimals).error().context(kMessage);
    if (*decimals > 15) return Error(kMessage);
    column.decimals = *decimals;
    return success();
}

Status read_decimal_separator(ViewColumn& column, std::string_view text) {
    std::string_view word = trim(text);
    if (word == "." || word == "dot") {
        column.decimal_separator = ".";
    } else if (word == "comma") {
        column.decimal_separator = ",";
    } else {
        return Error("numeric column decimal separator must be dot or comma");
    }
    return success();
}

// The match is exact, so "Comma" is refused. The target changes only on success and receives the
// word itself, not the character it names.
template <std::size_t N>
Status read_word(std::string& target, std::string_view text,
                 const std::array<std::string_view, N>& words, const char* message) {
    std::string_view word = trim(text);
    if (std::find(words.begin(), words.end(), word) == words.end()) return Error(message);
    target = std::string(word);
    return success();
}

constexpr std::array<std::string_view, 4> kThousandsWords{"comma", "dot", "space", "none"};
constexpr std::array<std::string_view, 3> kNegativeWords{"minus", "parentheses", "trailing"};
constexpr std::array<std::string_view, 3> kAlignmentWords{"left", "center", "right"};

Result<ViewColumn> parse_column_spec(std::string_view spec) {
    std::vector<std::string_view> fields = split(spec, ':');
    // Positions count from 1. A field that is absent differs from one that is present but blank:
    // the first leaves a default in place, while the second is still checked, so a blank seventh
    // field is an error.
    auto field = [&](std::size_t position) -> std::optional<std::string_view> {
        if (position > fields.size()) return std::nullopt;
        return fields[position - 1];
    };

    ViewColumn column;
    // The first field can be dereferenced directly because split always returns a part.
    ZQ_TRY_STATUS(read_field(column, *field(1)));
    column.width = field(2) ? read_width(*field(2)) : 20;
    std::string_view heading = field(3) ? trim(*field(3)) : std::string_view{};
    column.heading =
        heading.empty() ? std::string(column_default_heading(column.field)) : std::string(heading);
    if (field(4)) {
        ZQ_TRY_STATUS(read_aggregate(column, *field(4)));
        if (column.aggregate != Aggregate::None && !is_numeric_field(column.field)) {
            return Error::format("aggregate {} needs a numeric column", as_text(column.aggregate));
        }
    }
    // A plain word leaves the category unset, so "numeric" alone stops here; the category has to
    // come from the reference form.
    if ((column.field == "date" || column.field == "numeric") && !column.category) {
        return Error::format("{} columns must name a category, for example {}[Hours]", column.field,
                             column.field);
    }
    if (field(5)) column.number_label = std::string(trim(*field(5)));
    if (field(6)) ZQ_TRY_STATUS(read_decimals(column, *field(6)));
    if (field(7)) ZQ_TRY_STATUS(read_decimal_separator(column, *field(7)));
    if (field(8)) {
        ZQ_TRY_STATUS(read_word(column.thousands_separator, *field(8), kThousandsWords,
                                "numeric column thousands separator must be comma, dot, space, "
                                "or none"));
    }
    // Stands outside the tests for fields 7 and 8 so that it also covers one given separator
    // against the default of the other. The decimal separator is stored as a character and the
    // thousands separator as a word, hence the unlike comparisons.
    if ((column.decimal_separator == "." && column.thousands_separator == "dot") ||
        (column.decimal_separator == "," && column.thousands_separator == "comma")) {
        return Error("numeric column decimal and thousands separators must differ");
    }
    if (field(9)) {
        ZQ_TRY_STATUS(read_word(column.negative_style, *field(9), kNegativeWords,
                                "numeric column negative style must be minus, parentheses, or "
                                "trailing"));
    }
    // Any other text simply turns the percentage off; it is not an error.
    if (field(10)) column.percent_total = nocase_equal(trim(*field(10)), "percent");
    // The default alignment depends on the field and applies only when position 11 is absent.
    if (field(11)) {
        ZQ_TRY_STATUS(read_word(column.alignment, *field(11), kAlignmentWords,
                                "column alignment must be left, center, or right"));
    } else {
        column.alignment = std::string(column_default_alignment(column.field));
    }
    return column;
}

}  // namespace

// The texts are copied, so the entries need not outlive the call.
std::vector<ViewColumn> default_view_columns(const std::vector<ColumnDefault>& defaults) {
    std::vector<ViewColumn> columns;
    columns.reserve(defaults.size());
    for (const auto& entry : defaults) {
        ViewColumn column;
        column.field = std::string(entry.field);
        column.heading = std::string(entry.heading);
        column.width = entry.width;
        column.alignment = entry.field == "priority" ? "right" : "left";
        columns.push_back(std::move(column));
    }
    return columns;
}

std::vector<ViewColumn> standard_view_columns() {
    return default_view_columns({{"item", "Items", 48},
                                 {"categories", "Categories", 27},
                                 {"when", "When", 20},
                                 {"priority", "P", 5}});
}

Result<std::vector<ViewColumn>> parse_view_columns(std::string_view text) {
    std::string_view whole = trim(text);
    if (whole.empty()) return standard_view_columns();
    std::vector<ViewColumn> columns;
    for (std::string_view piece : split(whole, ',')) {
        std::string_view spec = trim(piece);
        // A trailing or doubled comma adds no column.
        if (spec.empty()) continue;
        ZQ_TRY(auto column, parse_column_spec(spec));
        columns.push_back(std::move(column));
    }
    // Reached by text such as ",", which is not blank as a whole but holds only blank pieces.
    // Blank text has already returned the standard columns.
    if (columns.empty()) return Error("a view needs at least one column");
    return columns;
}

Result<std::vector<ViewSection>> parse_view_sections(std::string_view text) {
    std::vector<ViewSection> sections;
    for (std::string_view piece : split(text, ';')) {
        std::string_view spec = trim(piece);
        if (spec.empty()) continue;
        std::vector<std::string_view> parts = split(spec, '|');
        ViewSection section;
        section.heading = std::string(trim(parts[0]));
        if (parts.size() > 1) section.filter_expr = std::string(trim(parts[1]));
        // A third part with any other word leaves the section open, and parts after the third are
        // ignored.
        section.collapsed = parts.size() > 2 && nocase_equal(trim(parts[2]), "collapsed");
        // Tested before the filter so that a filter error can name the section.
        if (section.heading.empty()) return Error("section heading cannot be empty");
        // Parsed only as a check: the result is dropped and the section keeps the text.
        auto parsed = parse_filter(section.filter_expr);
        if (!parsed) {
            return std::move(parsed).error().context(
                fmt::format("invalid filter for section {}", section.heading));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

}  // namespace zq
