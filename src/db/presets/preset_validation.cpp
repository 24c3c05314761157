/*
 * Checks a preset definition in memory and returns the first problem as an error. The categories
 * are read first into a map from name to kind, which the checks of views, rules and items then use
 * to resolve the names they mention. Filters, columns, sections, actions, key bindings and macros
 * go through their own parsers, mostly just to see whether they succeed. Duplicates are found
 * without regard to case, while references to categories must match exactly.
 */
#include "db/presets/preset_validation.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

#include "db/column_reference.hpp"
#include "db/rule_action.hpp"
#include "db/view_specs.hpp"
#include "filter/filter_parser.hpp"
#include "macro_lang/key_names.hpp"
#include "macro_lang/macro_runner.hpp"
#include "macro_lang/macro_source.hpp"
#include "model/kinds.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::array<std::string_view, 3> kCategoryKindWords{"standard", "date", "numeric"};
constexpr std::array<std::string_view, 5> kPlainSortKeys{"when", "done", "manual", "updated",
                                                         "priority"};

// Compares exactly, so "Numeric" is not accepted for "numeric".
template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& words, std::string_view text) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

// Category name -> kind text, for the categories of the definition.
using CategoryKinds = std::map<std::string, std::string>;

// Two containers are needed: seen ignores case to catch "Rides" beside "rides", while kinds keeps
// the exact spelling that later lookups must use.
Result<CategoryKinds> check_categories(const std::vector<PresetCategory>& categories) {
    CategoryKinds kinds;
    std::set<std::string, NocaseLess> seen;
    for (const PresetCategory& category : categories) {
        if (!seen.insert(category.name).second) {
            return Error::format("preset has duplicate category {}", category.name);
        }
        // The category's own name is not in kinds yet, so naming itself as parent fails as well,
        // and cycles cannot arise.
        if (category.parent && kinds.find(*category.parent) == kinds.end()) {
            return Error("preset category parent must appear before its children");
        }
        if (!is_one_of(kCategoryKindWords, category.kind)) {
            return Error::format("preset has unsupported category kind {}", category.kind);
        }
        kinds.emplace(category.name, category.kind);
    }
    return kinds;
}

// A column or sort key naming a category value: the category must be one of the
// definition's and have the kind the reference asks for.
Status check_column_category(const CategoryKinds& kinds, const std::string& name,
                             const std::string& field) {
    auto found = kinds.find(name);
    if (found == kinds.end()) {
        return Error::format("preset view column category {} is missing", name);
    }
    // A column asking for a date from the numeric category Distance fails with "is numeric, not
    // date".
    if (found->second != field) {
        return Error::format("preset view column category {} is {}, not {}", name, found->second,
                             field);
    }
    return success();
}

// Plain words are tried first; anything else must read as a reference to a category, whose
// existence and kind are then checked as for a column.
Status check_sort_key(const CategoryKinds& kinds, const std::string& sort_key) {
    if (is_one_of(kPlainSortKeys, sort_key))
        return success();
    auto reference = parse_column_reference(sort_key);
    if (!reference)
        return Error::format("preset has unsupported view sort key {}", sort_key);
    auto found = kinds.find(reference->category);
    if (found == kinds.end()) {
        return Error::format("preset sort category {} is missing", reference->category);
    }
    if (found->second != reference->kind) {
        return Error::format("preset sort category {} is {}, not {}", reference->category,
                             found->second, reference->kind);
    }
    return success();
}

Status check_views(const std::vector<PresetView>& views, const CategoryKinds& kinds) {
    std::set<std::string, NocaseLess> seen;
    for (const PresetView& view : views) {
        if (!seen.insert(view.name).second) {
            return Error::format("preset has duplicate view {}", view.name);
        }
        if (!is_one_of(kViewKindWords, view.kind)) {
            return Error::format("preset has unsupported view kind {}", view.kind);
        }
        // Only success matters here; the parsed filter is dropped and the view keeps its text.
        ZQ_TRY_STATUS(parse_filter(view.filter_expr));
        ZQ_TRY(auto columns, parse_view_columns(view.columns));
        for (const ViewColumn& column : columns) {
            // Columns without a category have nothing to look up in the definition.
            if (column.category) {
                ZQ_TRY_STATUS(check_column_category(kinds, *column.category, column.field));
            }
        }
        ZQ_TRY_STATUS(check_sort_key(kinds, view.sort_key));
        ZQ_TRY_STATUS(parse_view_sections(view.sections));
    }
    return success();
}

Status check_rules(const std::vector<PresetRule>& rules, const CategoryKinds& kinds) {
    for (const PresetRule& rule : rules) {
        if (kinds.find(rule.category) == kinds.end()) {
            return Error::format("preset rule category {} is missing", rule.category);
        }
        ZQ_TRY_STATUS(parse_filter(rule.condition));
        ZQ_TRY_STATUS(parse_rule_action(rule.action));
    }
    return success();
}

// Works in two passes, because the runner check needs the sources of all macros, including those
// declared later. A name that disagrees with its source is therefore reported before any duplicate
// name.
Status check_macros(const std::vector<PresetMacro>& macros) {
    std::vector<std::string> sources;
    for (const PresetMacro& macro : macros) {
        ZQ_TRY_STATUS(check_preset_macro(macro));
        sources.push_back(macro.source);
    }
    // Every macro must start by its name among all of them, so each source parses
    // and no declared name hides another.
    std::set<std::string> seen;
    for (const PresetMacro& macro : macros) {
        if (!seen.insert(to_lower(macro.name)).second) {
            return Error::format("preset has duplicate macro {}", macro.name);
        }
        // The runner is built only to see whether that succeeds, and is then discarded.
        ZQ_TRY_STATUS(MacroRunner::create(macro.name, sources, MacroVariables{}));
    }
    return success();
}

Status check_items(const std::vector<PresetItem>& items, const CategoryKinds& kinds) {
    for (const PresetItem& item : items) {
        // Trimming first makes a text of blanks count as empty.
        if (trim(item.text).empty())
            return Error("preset item text cannot be empty");
        if (item.priority < 1 || item.priority > 5) {
            return Error("preset item priority is outside 1 through 5");
        }
        for (const std::string& name : item.categories) {
            if (kinds.find(name) == kinds.end()) {
                return Error::format("preset item category {} is missing", name);
            }
        }
    }
    return success();
}

}  // namespace

// Categories must come first, since the map they yield is an input to the view, rule and item
// checks. Each step returns at once on failure, so later lists are not looked at.
Status validate_preset(const PresetDefinition& definition) {
    ZQ_TRY(CategoryKinds kinds, check_categories(definition.categories));
    ZQ_TRY_STATUS(check_views(definition.views, kinds));
    ZQ_TRY_STATUS(check_rules(definition.rules, kinds));
    ZQ_TRY_STATUS(check_macros(definition.macros));
    return check_items(definition.items, kinds);
}

Result<StoredMacro> check_preset_macro(const PresetMacro& macro) {
    ZQ_TRY(std::string declared, macro_source_name(macro.source));
    if (!nocase_equal(declared, macro.name)) {
        return Error("preset macro name does not match its source");
    }
    if (!macro.key_binding.empty())
        ZQ_TRY_STATUS(parse_key_binding(macro.key_binding));
    // The key binding is stored as written; parsing it above only proves that it reads.
    return StoredMacro{0, macro.name, macro.source, macro.key_binding};
}

// The item's own order decides, not the order of the definition. For {"Rides", "Commute", "City
// Bike", "Rain", "Distance"} the first four are standard and are passed over, so the result is
// "Distance"; {"Maintenance", "City Bike"} gives none.
std::optional<std::string> preset_item_numeric_category(
    const std::vector<PresetCategory>& categories,
    const std::vector<std::string>& item_categories) {
    for (const std::string& name : item_categories) {
        auto found =
            std::find_if(categories.begin(), categories.end(), [&](const PresetCategory& category) {
                return category.name == name && category.kind == "numeric";
            });
        if (found != categories.end())
            return name;
    }
    return std::nullopt;
}

}  // namespace zq
