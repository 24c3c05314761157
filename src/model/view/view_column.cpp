/*
 * Supplies the heading and alignment that depend on a column's field word, which plain member
 * defaults cannot express.
 */
#include "model/view/view_column.hpp"

#include <utility>

namespace zq {

namespace {

// Holds one entry for each word in kColumnFieldWords; a word added there needs one here too, or
// its default heading is empty. The returned views point to literals and stay valid.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kDefaultHeadings{{
    {"item", "Items"},
    {"when", "When"},
    {"note", "Note"},
    {"date", "Date"},
    {"done", "Done"},
    {"value", "Value"},
    {"alarm", "Alarm"},
    {"numeric", "Value"},
    {"created", "Created"},
    {"updated", "Updated"},
    {"priority", "P"},
    {"categories", "Categories"},
    {"recurrence", "Repeats"},
}};

}  // namespace

std::string_view column_default_heading(std::string_view field) {
    for (const auto& [word, heading] : kDefaultHeadings) {
        if (word == field) return heading;
    }
    return {};
}

std::string_view column_default_alignment(std::string_view field) {
    if (field == "value" || field == "numeric" || field == "priority") return "right";
    return "left";
}

}  // namespace zq
