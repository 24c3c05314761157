/*
 * Draws the popup that belongs to the App's current mode and records which parts of the screen it
 * covers. A visit over the mode variant picks the drawing function. The frame's list of cleared
 * areas is measured before that and copied from afterwards, so the popup hit areas describe this
 * drawing alone. In View mode nothing is drawn and they end up empty.
 */
#include "ui/overlays.hpp"

#include <type_traits>

#include "ui/draw_screen.hpp"
#include "ui/list_overlays.hpp"

namespace zq::ui {

void draw_overlays(tui::Frame& frame, App& app, const ThemePalette& palette, OverlayCache& cache) {
    app.hit_areas.popup_rows.clear();
    // Areas cleared earlier in the frame are not popups. If two exist here and the popup clears
    // one more, just the entry at index 2 is copied at the end.
    const std::size_t cleared_before = frame.cleared().size();
    // Drawing changes only the App's hit areas, never its mode.
    const Mode& mode = app.mode;
    // screen refers into app.mode while app is passed on as mutable, so a drawing function that
    // assigned app.mode could leave that reference dangling.
    std::visit(
        [&](const auto& screen) {
            using Screen = std::decay_t<decltype(screen)>;
            // These tests are if constexpr because the branches use their own screen's type; plain
            // ifs would have to compile for the other modes too.
            if constexpr (std::is_same_v<Screen, Mode::Help>) {
                draw_help(frame, palette);
            } else if constexpr (std::is_same_v<Screen, Mode::Editor>) {
                draw_editor_box(frame, app, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::ItemForm>) {
                draw_item_form(frame, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::SettingsForm>) {
                draw_settings_form(frame, app, palette, screen.form, cache);
            } else if constexpr (std::is_same_v<Screen, Mode::Prerequisites>) {
                draw_prerequisites(frame, app, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::AssignCategories>) {
                draw_category_list(frame, app, palette,
                                   " Assign Categories  (Space toggles · Enter closes) ", true);
            } else if constexpr (std::is_same_v<Screen, Mode::ViewManager>) {
                draw_view_manager(frame, app, palette);
            } else if constexpr (std::is_same_v<Screen, Mode::CategoryManager>) {
                draw_category_list(frame, app, palette,
                                   " Category Manager  (n add · e edit · Delete discard) ", false);
            } else if constexpr (std::is_same_v<Screen, Mode::Menu>) {
                draw_menu(frame, palette);
            } else if constexpr (std::is_same_v<Screen, Mode::Utilities>) {
                draw_utilities(frame, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::RuleConflicts>) {
                draw_rule_conflicts(frame, app, palette);
            } else if constexpr (std::is_same_v<Screen, Mode::Confirm>) {
                draw_confirm(frame, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::Choose>) {
                draw_choice_list(frame, app, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::MacroManager>) {
                draw_macro_manager(frame, app, palette);
            } else if constexpr (std::is_same_v<Screen, Mode::MacroMenu>) {
                draw_macro_menu(frame, app, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::MacroBox>) {
                draw_macro_box(frame, palette, screen);
            } else if constexpr (std::is_same_v<Screen, Mode::MacroGetKey>) {
                draw_macro_get_key(frame, palette);
            } else {
                // Reached for types that no branch above handles, so a new mode without a branch
                // stops the build instead of silently showing no popup.
                static_assert(std::is_same_v<Screen, Mode::View>);
            }
        },
        mode.value);
    // What the popups cover is theirs: a press there is not one on the screen beneath.
    app.hit_areas.popups.assign(
        frame.cleared().begin() + static_cast<std::ptrdiff_t>(cleared_before),
        frame.cleared().end());
}

}  // namespace zq::ui
