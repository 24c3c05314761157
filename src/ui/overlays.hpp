#pragma once

#include <string>
#include <vector>

#include "app/app.hpp"
#include "tui/frame.hpp"
#include "tui/text.hpp"
#include "ui/overlay_cache.hpp"
#include "ui/theme.hpp"

namespace zq::ui {

// The text overlays, one per screen mode; each draws its popup centred in the
// frame. `draw_overlays` picks the one of the current mode.

void draw_help(tui::Frame& frame, const ThemePalette& palette);  // overlays_help.cpp
void draw_editor_box(tui::Frame& frame, const App& app, const ThemePalette& palette,
                     const Mode::Editor& editor);  // overlays_editor.cpp
void draw_item_form(tui::Frame& frame, const ThemePalette& palette,
                    const Mode::ItemForm& form);  // overlays_item_form.cpp
void draw_settings_form(tui::Frame& frame, App& app, const ThemePalette& palette,
                        const SettingsForm& form,
                        OverlayCache& cache);                    // overlays_settings_form.cpp
void draw_menu(tui::Frame& frame, const ThemePalette& palette);  // overlays_menu.cpp
void draw_rule_conflicts(tui::Frame& frame, App& app,
                         const ThemePalette& palette);  // overlays_conflicts.cpp
void draw_confirm(tui::Frame& frame, const ThemePalette& palette,
                  const Mode::Confirm& confirm);  // overlays_confirm.cpp
void draw_macro_box(tui::Frame& frame, const ThemePalette& palette,
                    const Mode::MacroBox& box);                           // overlays_macro_box.cpp
void draw_macro_get_key(tui::Frame& frame, const ThemePalette& palette);  // overlays_macro_box.cpp

// ---- Texts the overlays show ----

// The twelve lines of the help popup.
std::vector<tui::Line> help_lines(const ThemePalette& palette);

// The fourteen lines of the command menu.
const std::vector<std::string>& menu_lines();

// One line per rule conflict, "#{id} {text} — {message}", in the order given.
std::vector<std::string> rule_conflict_lines(const std::vector<RuleConflict>& conflicts);

// The title, display labels, hint and fixed status line of a settings form.
struct SettingsFormText {
    std::string title;
    std::vector<std::string> labels;
    std::string hint;
    std::string status;  // empty for the forms whose status line is the preview
};
const SettingsFormText& settings_form_text(SettingsFormKind kind);

// The row lines of a settings form: marker ("▾" for a row with a choice list,
// else a blank), a blank, the display label padded to 48 characters, a blank,
// the row's text.
std::vector<std::string> settings_form_rows(const SettingsForm& form);

// The preview line of a category or view form ("Preview: {} existing item(s)
// match" or "Preview error: {}"), counted again only when the filter text, the
// App's content or the minute changed since the cached count; none for the
// two settings forms.
std::optional<std::string> form_preview_line(App& app, const SettingsForm& form,
                                             FormPreviewCache& cache);

}  // namespace zq::ui
