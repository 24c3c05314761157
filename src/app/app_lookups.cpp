#include <algorithm>

#include "app/app.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"
#include "macro_lang/key_names.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

std::vector<std::int64_t> single_id_list(std::int64_t id) { return {id}; }

void push_char(std::string& text, char32_t character) { append_utf8(text, character); }

bool has_autoexec_macro(const std::vector<StoredMacro>& macros) {
    return std::any_of(macros.begin(), macros.end(),
                       [](const StoredMacro& macro) { return nocase_equal(macro.name, "AUTOEXEC"); });
}

const StoredMacro* find_macro_for_key(const std::vector<StoredMacro>& macros, const KeyPress& key) {
    for (const StoredMacro& macro : macros) {
        if (macro.key_binding.empty()) continue;
        auto bound = parse_key_binding(macro.key_binding);
        if (bound && *bound == key) return &macro;
    }
    return nullptr;
}

const Category* find_category_by_name(const std::vector<Category>& categories,
                                      std::string_view text) {
    const std::string_view name = trim(text);
    for (const Category& category : categories)
        if (nocase_equal(category.name, name)) return &category;
    return nullptr;
}

bool item_in_section(const ViewSection* section, const Item& item, const OffsetDateTime& now) {
    if (section == nullptr) return false;
    auto filter = parse_filter(section->filter_expr);
    return filter && evaluate_filter(*filter, item, now);
}

Result<std::optional<std::string>> parse_date_field(Document& document, std::string_view text,
                                                    const OffsetDateTime& now) {
    const std::string_view trimmed = trim(text);
    if (trimmed.empty()) return std::optional<std::string>{};
    // Stored in the one local spelling whatever offset or "Z" was typed, so the
    // day windows, which compare stored texts, judge it rightly.
    if (auto typed = parse_rfc3339(trimmed)) {
        ZQ_TRY(std::string stored, format_local_rfc3339(*typed));
        return std::optional<std::string>{std::move(stored)};
    }
    ZQ_TRY(auto found, document.parse_date_phrase("on " + std::string(trimmed), now));
    if (!found) return Error::format("unrecognized date or time {}", trimmed);
    return found;
}

}  // namespace zq
