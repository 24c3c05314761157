#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zq {

// A category value named by a column field or a sort key: numeric[NAME] (also
// written value[NAME]) or date[NAME].
struct ColumnReference {
    std::string kind;      // "numeric" or "date"
    std::string category;  // the category name, trimmed

    bool operator==(const ColumnReference&) const = default;
};

// Reads kind[NAME]: the kind word in any letter case, the name trimmed and not
// empty; anything else gives none.
std::optional<ColumnReference> parse_column_reference(std::string_view text);

}  // namespace zq
