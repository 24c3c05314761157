#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/view/view_column.hpp"
#include "model/view/view_section.hpp"
#include "util/error.hpp"

namespace zq {

// The field, heading and width of a plain column.
struct ColumnDefault {
    std::string_view field;
    std::string_view heading;
    std::uint16_t width;
};

// Plain columns: no category, no aggregate, the default number settings, right
// aligned for priority and left for everything else.
std::vector<ViewColumn> default_view_columns(const std::vector<ColumnDefault>& defaults);

// The four columns a view without stored columns shows: Items, Categories,
// When and P.
std::vector<ViewColumn> standard_view_columns();

// Reads and checks a column list ("item:48:Items:none,..."); a blank text gives
// the four standard columns. The first bad field fails the whole list.
Result<std::vector<ViewColumn>> parse_view_columns(std::string_view text);

// Reads and checks a section list ("Heading|filter|collapsed;..."); each filter
// must parse. A blank text gives no sections.
Result<std::vector<ViewSection>> parse_view_sections(std::string_view text);

}  // namespace zq
