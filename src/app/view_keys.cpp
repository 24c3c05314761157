// The key map of the main screen: moving through rows and columns, opening the
// screens and running the item commands.

#include <algorithm>
#include <string>

#include "app/app.hpp"
#include "util/numbers.hpp"

namespace zq {

namespace {

// Fixed page step for PageUp and PageDown, whatever number of rows is drawn; near an edge the move
// is cut short.
constexpr std::size_t kPageRows = 10;

// An empty list gives 0 instead of wrapping around to the largest size_t, so a result of 0 does
// not prove that an element exists.
std::size_t last_index(std::size_t count) {
    return count == 0 ? 0 : count - 1;
}

// Only these fields carry a value of a named category.
bool is_value_field(std::string_view field) {
    // The match is exact and case-sensitive. edit_selected_cell also needs the column to name a
    // category before it edits a value.
    return field == "date" || field == "value" || field == "numeric";
}

// The row moves by `step` (negative: up) through the rows as drawn, kept
// within them; nothing when none is drawn.
void move_row(App& app, long long step) {
    app.move_drawn_row(step);
}

// Left and Right: to the next column drawn in the last frame (a narrow band
// draws only some), or of the view when none was drawn; from a column not
// drawn, to the nearest drawn one that way, else the last (or first) drawn.
void move_column(App& app, int step) {
    std::vector<std::size_t> drawn;
    // The areas date from the last frame, so an index the current view no longer has is dropped:
    // with three columns now, a leftover area for column 4 is ignored.
    for (const auto& area : app.hit_areas.column_areas)
        if (area.second < app.current_view().columns.size()) drawn.push_back(area.second);
    if (drawn.empty()) {
        const std::size_t last = last_index(app.current_view().columns.size());
        // The test against 0 comes first because the index is unsigned and would wrap. To the
        // right, min holds it at the last column: with three columns, 2 + 1 is cut back to 2.
        if (step < 0 && app.selected_column > 0) --app.selected_column;
        if (step > 0) app.selected_column = std::min(app.selected_column + 1, last);
        return;
    }
    // The binary searches below need ascending order, and unique removes only neighbouring
    // duplicates, so the sort has to come first.
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    const std::size_t column = app.selected_column;
    const bool on_drawn = std::binary_search(drawn.begin(), drawn.end(), column);
    if (step > 0) {
        // upper_bound finds the first drawn column greater than the current one. With 1, 3 and 4
        // drawn, 1 goes to 3, 4 stays put, and an undrawn 6 falls back to 4.
        auto next = std::upper_bound(drawn.begin(), drawn.end(), column);
        if (next != drawn.end())
            app.selected_column = *next;
        else if (!on_drawn)
            app.selected_column = drawn.back();
    } else {
        // lower_bound finds the first drawn column not less than the current one, so the entry
        // before it lies strictly to the left. With 1, 3 and 4 drawn, both 2 and 3 go to 1, 1
        // stays, and an undrawn 0 goes to 1.
        auto next = std::lower_bound(drawn.begin(), drawn.end(), column);
        if (next != drawn.begin())
            app.selected_column = *std::prev(next);
        else if (!on_drawn)
            app.selected_column = drawn.front();
    }
}

// Enter, F2 and e: the value editor for a column of a category's value, else
// the item's text.
void edit_selected_cell(App& app) {
    const Item* item = app.current_item();
    if (item == nullptr) return;
    const View& view = app.current_view();
    // Guards the indexing below. In a view without columns no editor opens, not even the one for
    // the item's text.
    if (app.selected_column >= view.columns.size()) return;
    const ViewColumn& column = view.columns[app.selected_column];

    if (is_value_field(column.field) && column.category) {
        // A category name that is not found falls through to the text editor at the end.
        if (const Category* category = find_category_by_name(app.categories, *column.category)) {
            std::string text;
            if (category->kind == CategoryKind::Date) {
                // A date not yet set opens an empty editor, as does a missing number below.
                text = item_date_value(*item, category->name).value_or("");
            } else if (category->kind == CategoryKind::Numeric) {
                if (auto number = item_numeric_value(*item, category->name))
                    text = format_double(*number);
            }
            // The purpose carries ids and the category's kind, not the pointers used here, so the
            // open editor does not depend on those objects staying in place.
            app.open_editor(
                EditorPurpose{EditorPurpose::CategoryValue{item->id, category->id, category->kind}},
                category->name + " value", std::move(text), false);
            return;
        }
    }
    app.open_editor(EditorPurpose{EditorPurpose::EditText{item->id}}, "Edit item", item->text,
                    false);
}

// Delete: restore on a trash view, otherwise discard (asking first when the
// discard deletes at once and confirmations are on).
Status discard_or_restore(App& app) {
    std::vector<std::int64_t> ids = app.target_item_ids();
    if (ids.empty()) return success();
    // Tested before the confirmation, so a restore never asks.
    if (app.current_view().kind == ViewKind::Trash) return app.discard_items(ids, true);
    if (app.settings.trash_policy == TrashPolicy::Immediate &&
        app.preferences.confirm_destructive) {
        // The count is read here because the next statement moves the ids away. They travel inside
        // the confirm action, which therefore covers exactly the items counted in the question.
        std::string question = "Permanently delete " + std::to_string(ids.size()) + " item(s)?";
        app.mode = Mode::Confirm{std::move(question),
                                 ConfirmAction{ConfirmAction::DeleteItems{std::move(ids)}}};
        return success();
    }
    return app.discard_items(ids, false);
}

void open_search(App& app) {
    // The editor starts with the present search text, so it can be amended instead of retyped.
    app.open_editor(EditorPurpose{EditorPurpose::Search{}}, "Search current view", app.search,
                    false);
}

void open_new_item(App& app) {
    app.open_editor(EditorPurpose{EditorPurpose::NewItem{}}, "New item", "", false);
}

void open_assign_categories(App& app) {
    if (app.current_item() == nullptr) return;
    // This selection is shared with the category manager; both openers reset it so that neither
    // screen starts on a row left by the other.
    app.category_selection = 0;
    app.mode = Mode::AssignCategories{app.current_item()->id};
}

void open_view_manager(App& app) {
    // The manager starts on the view now shown.
    app.view_selection = app.view_index;
    app.mode = Mode::ViewManager{};
}

void open_category_manager(App& app) {
    app.category_selection = 0;
    app.mode = Mode::CategoryManager{};
}

// Commands that can fail return their own status; the rest break out to the common success. A
// number without a case is accepted and does nothing.
Status function_key(App& app, const KeyPress& key) {
    switch (key.function_number) {
        case 1:
            app.mode = Mode::Help{};
            break;
        case 2:
            edit_selected_cell(app);
            break;
        case 3:
            open_assign_categories(app);
            break;
        case 4:
            return app.toggle_done_targets();
        case 5:
            app.open_note_editor();
            break;
        case 6:
            // Alt is looked at for F6 alone; the other function keys act the same with or without
            // it.
            if (key.has(kAlt))
                open_search(app);
            else
                app.open_item_properties();
            break;
        case 7:
            app.toggle_mark();
            break;
        case 8:
            open_view_manager(app);
            break;
        case 9:
            open_category_manager(app);
            break;
        case 10:
            app.mode = Mode::Menu{};
            break;
        default:
            break;
    }
    return success();
}

Status character_key(App& app, const KeyPress& key) {
    // Must precede the switch, which compares the character alone and ignores modifiers. A plain s
    // has no case there and does nothing.
    if (key.character == U's' && key.has(kControl)) {
        // A failed checkpoint returns here, so the saved message appears only after success.
        ZQ_TRY_STATUS(app.document.checkpoint());
        app.status = "Saved and checkpointed";
        return success();
    }
    switch (key.character) {
        case U'k':
            move_row(app, -1);
            break;
        case U'j':
            move_row(app, 1);
            break;
        case U'e':
            edit_selected_cell(app);
            break;
        case U'n':
            open_new_item(app);
            break;
        case U'c':
            open_assign_categories(app);
            break;
        case U'd':
            return app.toggle_done_targets();
        case U'p':
            app.open_item_properties();
            break;
        case U' ':
            app.toggle_mark();
            break;
        case U'v':
            open_view_manager(app);
            break;
        case U'm':
            app.mode = Mode::Menu{};
            break;
        case U'?':
            app.mode = Mode::Help{};
            break;
        case U'/':
            open_search(app);
            break;
        case U'[':
        case U'h':
            return app.switch_view(-1);
        case U']':
        case U'l':
            return app.switch_view(1);
        case U'r':
            return app.open_prerequisites();
        case U'q':
            // Only raises the flag. During a macro, App::run_timed_work tests it before each step,
            // so no further step runs and the macro run is ended.
            app.quit = true;
            break;
        default:
            break;
    }
    return success();
}

}  // namespace

Status App::handle_view_key(const KeyPress& key) {
    // Whatever the key does, it does to an item the screen shows.
    settle_drawn_row();
    switch (key.code) {
        case KeyCode::Char:
            return character_key(*this, key);
        case KeyCode::Function:
            return function_key(*this, key);
        case KeyCode::Up:
            move_row(*this, -1);
            break;
        case KeyCode::Down:
            move_row(*this, 1);
            break;
        case KeyCode::PageUp:
            // The cast comes before the minus: negating the unsigned constant itself would give a
            // huge positive number.
            move_row(*this, -static_cast<long long>(kPageRows));
            break;
        case KeyCode::PageDown:
            move_row(*this, static_cast<long long>(kPageRows));
            break;
        case KeyCode::Home:
            // The number of drawn rows is always enough to reach the edge from any of them: with
            // 12 drawn, a step of -12 from the sixth stops at the first. End does the same
            // downwards.
            move_drawn_row(-static_cast<long long>(drawn_positions().size()));
            break;
        case KeyCode::End:
            move_drawn_row(static_cast<long long>(drawn_positions().size()));
            break;
        case KeyCode::Left:
            move_column(*this, -1);
            break;
        case KeyCode::Right:
            move_column(*this, 1);
            break;
        case KeyCode::Enter:
            edit_selected_cell(*this);
            break;
        case KeyCode::Insert:
            open_new_item(*this);
            break;
        case KeyCode::Delete:
            return discard_or_restore(*this);
        case KeyCode::Esc:
            // Without an active search Esc does nothing, and the status line keeps its text. If
            // clearing fails, the error is returned before the message is set.
            if (!search.empty()) {
                ZQ_TRY_STATUS(set_search({}));
                status = "Search cleared";
            }
            break;
        default:
            break;
    }
    return success();
}

}  // namespace zq
