#pragma once

#include <array>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// How an item is tied to a category: the `assignment` word of an
// `item_categories` row. An excluded row cancels every other row of the same
// item and category.
enum class AssignmentKind { Explicit, Automatic, Conditional, Excluded };

inline constexpr std::array<std::string_view, 4> kAssignmentKindWords{"explicit", "automatic",
                                                                      "conditional", "excluded"};

std::string_view as_text(AssignmentKind kind);
// Exact, case-sensitive; any other text fails with "unsupported AssignmentKind <quoted text>".
Result<AssignmentKind> assignment_kind_from_text(std::string_view text);

}  // namespace zq
