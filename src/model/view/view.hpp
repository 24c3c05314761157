#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/kinds.hpp"
#include "model/view/view_column.hpp"
#include "model/view/view_section.hpp"

namespace zq {

// A stored query over the items of a document, shown as a table.
struct View {
    std::int64_t id = 0;
    std::string name;  // unique without regard to ASCII case
    ViewKind kind = ViewKind::List;
    // A category name for category views, a whole number of days for upcoming,
    // datebook and done views; unused by list and trash views.
    std::string filter_value;
    // when, done, manual, updated, priority, or a column reference such as numeric[Hours].
    std::string sort_key;
    bool show_done = false;
    std::string filter_expr;  // blank selects every item
    std::vector<ViewColumn> columns;
    std::vector<ViewSection> sections;  // empty when the rows are not divided

    bool operator==(const View&) const = default;
};

}  // namespace zq
