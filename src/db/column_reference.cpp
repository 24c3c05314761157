/*
 * Splits the trimmed text at its first '[' and requires a closing ']' at the very end, so a name
 * may hold brackets: "date[a[b]]" names "a[b]".
 */
#include "db/column_reference.hpp"

#include "util/unicode.hpp"

namespace zq {

std::optional<ColumnReference> parse_column_reference(std::string_view text) {
    std::string_view trimmed = trim(text);
    auto open = trimmed.find('[');
    if (open == std::string_view::npos || open + 1 == trimmed.size() || !trimmed.ends_with(']')) {
        return std::nullopt;
    }
    std::string_view name = trim(trimmed.substr(open + 1, trimmed.size() - open - 2));
    if (name.empty()) return std::nullopt;
    // The kind word is not trimmed separately, so "date [x]" gives no reference.
    std::string kind = to_lower(trimmed.substr(0, open));
    if (kind == "numeric" || kind == "value") return ColumnReference{"numeric", std::string(name)};
    if (kind == "date") return ColumnReference{"date", std::string(name)};
    return std::nullopt;
}

}  // namespace zq
