#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/app.hpp"
#include "tui/frame.hpp"
#include "ui/theme.hpp"

namespace zq::ui {

// The list overlays: a centred popup with a titled list, one selected row. Each
// builds the texts of the rows on screen only, so a long list costs what shows.

void draw_prerequisites(tui::Frame& frame, App& app, const ThemePalette& palette,
                        const Mode::Prerequisites& picker);  // list_overlay_pickers.cpp
// The category picker (with check boxes) and the category manager (without).
void draw_category_list(tui::Frame& frame, App& app, const ThemePalette& palette,
                        std::string_view title,
                        bool with_check_boxes);  // list_overlay_categories.cpp
void draw_view_manager(tui::Frame& frame, const App& app,
                       const ThemePalette& palette);  // list_overlay_managers.cpp
void draw_utilities(tui::Frame& frame, const ThemePalette& palette,
                    const Mode::Utilities& utilities);  // list_overlay_utilities.cpp
void draw_choice_list(tui::Frame& frame, App& app, const ThemePalette& palette,
                      const Mode::Choose& choose);  // list_overlay_choice.cpp
void draw_macro_manager(tui::Frame& frame, App& app,
                        const ThemePalette& palette);  // list_overlay_macro_manager.cpp
void draw_macro_menu(tui::Frame& frame, App& app, const ThemePalette& palette,
                     const Mode::MacroMenu& menu);  // list_overlay_macro_menu.cpp

// ---- Row builders: the texts of entries first .. first + count - 1 (cut at the
// end of the list), in list order ----

// "[×] {text}" for a candidate among the prerequisite ids (sorted), else "[ ] {text}".
std::vector<std::string> prerequisite_rows(const PrerequisiteCandidates& candidates,
                                           const std::vector<std::int64_t>& prerequisite_ids,
                                           std::size_t first, std::size_t count);

// What a category row shows besides the category itself.
struct CategoryRowContext {
    bool with_check_boxes = false;
    std::vector<std::int64_t> assigned_ids;  // of the current item, sorted
    std::vector<std::int64_t> excluded_ids;  // of the current item, sorted
    const std::unordered_map<std::int64_t, std::string>* names_by_id = nullptr;
};
// "{mark} {indent}{name}{parent}  {matches}{rule}"; the first rule of the
// category is read only when `show_rule_info` is on.
std::vector<std::string> category_list_rows(App& app, const CategoryRowContext& context,
                                            std::size_t first, std::size_t count);

// Name padded to 18 characters, a blank, kind word padded to 9, " sort: " and the sort key.
std::vector<std::string> view_manager_rows(const std::vector<View>& views, std::size_t first,
                                           std::size_t count);

// Name padded to 35 characters, a blank, the key binding.
std::vector<std::string> macro_manager_rows(const std::vector<StoredMacro>& macros,
                                            std::size_t first, std::size_t count);

std::unordered_map<std::int64_t, std::string> category_names_by_id(
    const std::vector<Category>& categories);

}  // namespace zq::ui
