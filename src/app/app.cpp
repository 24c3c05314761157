#include "app/app.hpp"

#include <algorithm>
#include <utility>

#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::string_view kReadyStatus = "Ready — capture first, organize later";

// "Rule error: " with the message and each cause after ": ".
std::string rule_error_status(const Error& error) {
    return "Rule error: " + error.chain_text();
}

}  // namespace

Result<App> App::create(Document document, std::string document_path, SessionClock clock) {
    ZQ_TRY(LoadedPreferences loaded, load_preferences());

    // A failing stored rule must not lock the user out of the document: its error
    // goes to the status line and the session starts.
    std::optional<Error> rule_error;
    if (auto rules = document.apply_rules_to_all(clock.now()); !rules) rule_error = rules.error();

    App app(std::move(document), std::move(document_path), std::move(clock));
    app.preferences = std::move(loaded.preferences);
    app.preferences_path = std::move(loaded.path);
    ZQ_TRY(app.views, app.document.load_views());
    ZQ_TRY(app.categories, app.document.list_categories());
    ZQ_TRY(app.settings, app.document.load_settings());
    ZQ_TRY(app.macros, app.document.list_macros());
    ZQ_TRY(app.macro_globals, app.document.load_macro_variables());

    app.status = rule_error ? rule_error_status(*rule_error) : std::string(kReadyStatus);
    app.last_autosave = app.clock_.monotonic();
    app.day_stamp = local_date_of(app.clock_.now());
    ZQ_TRY_STATUS(app.reload());
    // From here on, another connection's commit is noticed.
    ZQ_TRY(bool unused_change, app.document.changed_elsewhere());
    static_cast<void>(unused_change);

    if (has_autoexec_macro(app.macros)) {
        if (auto started = app.start_macro("AUTOEXEC"); !started)
            app.status = "AUTOEXEC error: " + started.error().chain_text();
    }
    return app;
}

Status App::reload() {
    std::optional<std::int64_t> current_id;
    if (const Item* item = current_item()) current_id = item->id;

    ZQ_TRY(views, document.load_views());
    mark_content_changed();
    ZQ_TRY(categories, document.list_categories());
    if (views.empty()) return Error("the document has no views");
    view_index = std::min(view_index, views.size() - 1);

    const OffsetDateTime now = clock_.now();
    ZQ_TRY(std::vector<Item> listed, document.list_view_items(views[view_index], search, now));
    if (auto* picker = mode.get_if<Mode::Prerequisites>()) picker->candidates.keep_listing(items);
    items = std::move(listed);
    listed_at_ = now;
    index_items();

    const std::size_t column_count = views[view_index].columns.size();
    selected_column = std::min(selected_column, column_count == 0 ? 0 : column_count - 1);

    note_listings_followed();
    keep_current_item(current_id);
    return success();
}

void App::keep_current_item(std::optional<std::int64_t> current_id) {
    const std::size_t last_row = items.empty() ? 0 : items.size() - 1;
    std::optional<std::size_t> kept;
    if (current_id && !items.empty()) kept = position_of(*current_id);
    selected_row = kept ? *kept : std::min(selected_row, last_row);
    // `scroll_top` counts display rows: the drawing keeps the current row in
    // the band from where it stood.
    settle_drawn_row();
}

void App::index_items() {
    item_positions_.assign(items);
}

std::optional<std::size_t> App::position_of(std::int64_t item_id) const {
    return item_positions_.find(item_id);
}

std::vector<std::int64_t> App::target_item_ids() const {
    // Marks are returned whether or not the current view lists them.
    if (!marked.empty()) return {marked.begin(), marked.end()};
    if (const Item* item = current_item()) return single_id_list(item->id);
    return {};
}

const Item* App::current_item() const {
    return selected_row < items.size() ? &items[selected_row] : nullptr;
}

const View& App::current_view() const {
    // Only a failed reload leaves no view; nothing is read out of range then either.
    static const View kNoView;
    if (views.empty()) return kNoView;
    return views[std::min(view_index, views.size() - 1)];
}

}  // namespace zq
