#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/drawn_rows.hpp"
#include "app/hit_areas.hpp"
#include "app/item_positions.hpp"
#include "app/kept_listings.hpp"
#include "app/learn_recorder.hpp"
#include "app/mode.hpp"
#include "app/placed_whens.hpp"
#include "app/session_clock.hpp"
#include "db/document.hpp"
#include "db/document_settings.hpp"
#include "db/view_order.hpp"
#include "db/stored_macro.hpp"
#include "macro_lang/key_press.hpp"
#include "macro_lang/macro_host_context.hpp"
#include "macro_lang/macro_runner.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "preferences.hpp"
#include "tui/event.hpp"
#include "util/error.hpp"

namespace zq {

// The whole state of one interactive session. The event loop owns one App; the
// key and mouse handlers and the commands change it, the timed work steps macros
// through it, and the drawing reads it (refilling only `hit_areas` and
// `scroll_top`). Its fields are the session's record and are read directly.
class App {
public:
    // Loads the preferences, runs the rules of every live item, reads views,
    // categories, settings, macros and macro variables, lists the current view
    // and starts AUTOEXEC when the document has it.
    static Result<App> create(Document document, std::string document_path,
                              SessionClock clock = SessionClock::system());

    App(App&&) noexcept = default;
    App& operator=(App&&) noexcept = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- State (app.cpp) ----

    // Re-reads views and categories and lists the current view again, keeping
    // the current item current when it is still listed.
    Status reload();

    // Brings the listed items up to date after a change of the items with these
    // ids only (app_refresh.cpp): each is read again through the current view
    // and put at its place in the view's order, or left out when the view no
    // longer lists it. The screen is left as `reload` would leave it; where the
    // place cannot be told exactly this is a full `reload`.
    Status refresh_items(const std::vector<std::int64_t>& ids);
    // `refresh_items` of the ids and of every item created since the largest
    // item id was `last_id` (a completion's next occurrences).
    Status refresh_items_and_created(std::vector<std::int64_t> ids, std::int64_t last_id);

    // Makes `text` the search of the current view and lists what it finds, as
    // `reload` would (app_search.cpp). The items of the view listed without a
    // search, while nothing has changed since, are narrowed in memory by the
    // same LIKE test the statement makes; clearing the search then brings them
    // back.
    Status set_search(std::string text);

    // The marked ids (ascending) when any item is marked, else the current
    // item's id alone, else nothing.
    std::vector<std::int64_t> target_item_ids() const;

    const Item* current_item() const;
    const View& current_view() const;
    // The position of an item of `items` by id; none when it is not listed.
    std::optional<std::size_t> position_of(std::int64_t item_id) const;

    // ---- The rows as drawn (drawn_rows.cpp) ----

    // The positions in `items` of the item rows the main screen draws, in its
    // order (kept until the content, the minute, the view or the list moves).
    const std::vector<std::size_t>& drawn_positions();
    // The items each group of the main screen takes, worked out with the
    // drawn rows (drawn_rows.hpp): the drawing shows these groups. Empty for
    // the datebook.
    const GroupPositions& drawn_groups();
    // Makes `drawn_row` name a drawn row of the current item; when the current
    // item is drawn nowhere the first drawn row becomes current, and when no row
    // is drawn no item is current.
    void settle_drawn_row();
    // Moves by `step` drawn item rows (negative: up), kept within them.
    void move_drawn_row(long long step);
    // Makes the first drawn row current (none when no row is drawn).
    void select_first_drawn_row();

    // Something on screen may have changed: the drawing rebuilds what it keeps
    // between frames (display rows, footers, counts) when this number moves.
    std::uint64_t content_generation() const { return content_generation_; }
    // Items kept for the clearing of a search, and the listings kept of views
    // shown before, are dropped: they may no longer be what the views list.
    void mark_content_changed() {
        ++content_generation_;
        unsearched_.reset();
        kept_listings_.mark_stale();
    }

    const SessionClock& clock() const { return clock_; }

    // ---- Forms opened from the state (app_forms.cpp) ----
    void open_category_form(const Category* category);
    void open_view_form(const View* view);
    void open_item_properties();
    void open_preferences_form();
    void open_document_settings_form();

    // ---- Keys and mouse (handle_key.cpp, handle_mouse.cpp) ----

    // Every key the user types: the macro machinery first, then the screen. A
    // refused input keeps the session (`keep_session_after`).
    Status handle_key(const KeyPress& key);
    // The meaning of a key on the current screen; also where macro keys go.
    Status handle_mode_key(const KeyPress& key);
    Status handle_macro_menu_key(KeyCode code, char32_t character);
    Status handle_mouse(const tui::MouseEvent& event);
    // A bracketed paste (handle_paste.cpp): its text goes at once into the
    // editor box or the text field being edited, and LEARN records it as typed;
    // every other screen ignores it. Pasted text never acts as keys.
    void handle_paste(std::string_view pasted);

    // The one place where a handler's error meets the session (refused_input.cpp).
    // A command refuses its input before it writes, or its transaction rolls
    // back, so the document is as it was: the status line says "Error: " with
    // the message and causes, and the screen stays open with what was typed.
    // The error that ends the session is the App failing to read the document
    // back, which this checks after every refusal.
    Status keep_session_after(Status handled);

    // The keys of each screen, reached through `handle_mode_key`.
    Status handle_view_key(const KeyPress& key);               // view_keys.cpp
    Status handle_editor_key(const KeyPress& key);             // editor_keys.cpp
    Status handle_item_form_key(const KeyPress& key);          // item_form_keys.cpp
    Status handle_settings_form_key(const KeyPress& key);      // settings_form_keys.cpp
    Status handle_choose_key(const KeyPress& key);             // settings_form_keys.cpp
    Status handle_prerequisites_key(const KeyPress& key);      // picker_keys.cpp
    Status handle_assign_categories_key(const KeyPress& key);  // picker_keys.cpp
    // The item the category picker acts on: the one it was opened for, else the
    // current item.
    std::optional<std::int64_t> category_picker_item() const;
    Status handle_view_manager_key(const KeyPress& key);       // manager_keys.cpp
    Status handle_category_manager_key(const KeyPress& key);   // manager_keys.cpp
    Status handle_menu_key(const KeyPress& key);               // menu_keys.cpp
    Status handle_utilities_key(const KeyPress& key);          // utilities_keys.cpp
    Status handle_confirm_key(const KeyPress& key);            // confirm_keys.cpp
    Status handle_macro_manager_key(const KeyPress& key);      // macro_manager_keys.cpp

    // ---- Commands (commands_*.cpp) ----
    void open_editor(EditorPurpose purpose, std::string title, std::string text, bool multiline);
    void open_note_editor();
    Status submit_editor(const std::string& title, const std::string& text,
                         const EditorPurpose& purpose);
    Status toggle_done_targets();
    void toggle_mark();
    Status discard_items(const std::vector<std::int64_t>& ids, bool restore);
    Status empty_trash();
    Status switch_view(int step);
    // Makes the view at `index` current without a search and lists it as
    // `reload` would (kept_listings_app.cpp). The listing of the view left is
    // kept, and a view shown before is not listed again while nothing changed
    // its listing since.
    Status show_view(std::size_t index);
    Status delete_view(std::int64_t id);
    Status delete_category(std::int64_t id);
    Status delete_macro(std::int64_t id);
    Status open_prerequisites();
    Status start_macro(std::string_view name);
    Status stop_macro(std::string_view status_text);
    // Ends the run in progress, if any: its %% variables become the session's
    // and are stored.
    Status end_macro_run();
    void start_learn(bool append);
    // Drops the run in progress with "Macro error: " and the message chain on the
    // status line, keeping its %% variables; the main screen comes back.
    Status fail_macro_run(const Error& error);

    // ---- Other writers (other_connections.cpp) ----

    // When another connection committed to the document since the last look,
    // reads everything back as a new App would (settings, macros, views,
    // categories, the listing), drops the marks of items gone from sight and
    // brings an open picker up to date. Once per loop pass and before a listing
    // is reused, so no key acts on a list older than that.
    Status follow_other_connections();
    // The prerequisite picker's entries for the item: the items of the first
    // list view (the listed ones when that view is on screen), the item left out.
    Result<PrerequisiteCandidates> prerequisite_entries(std::int64_t item_id);

    // ---- Timed work and the macro host (tick.cpp, macro_host.cpp) ----
    Status tick();
    MacroHostContext macro_host_context() const;
    // Drops the marks of items that no longer exist; called after the trash
    // was emptied.
    Status forget_removed_marks();

    // ---- The session's record ----
    Document document;
    std::string document_path;
    AppPreferences preferences;
    std::filesystem::path preferences_path;
    DocumentSettings settings;
    std::vector<View> views;  // never empty after a successful reload
    std::vector<Item> items;  // the current view's items in display order
    std::string search;
    std::vector<Category> categories;
    std::string status;
    HitAreas hit_areas;
    std::vector<StoredMacro> macros;
    std::optional<LearnRecorder> learn;
    std::optional<MacroRunner> macro_run;
    Mode mode;
    std::optional<Mode> macro_saved_mode;
    std::optional<Mode> manager_saved_mode;
    MonotonicTime last_autosave{};
    std::set<std::int64_t> marked;  // ascending, so targets go in id order
    StoredMacroVariables macro_globals;
    std::size_t view_index = 0;
    std::size_t selected_row = 0;
    // Which drawn item row is current (index into `drawn_positions()`): one item
    // may stand in several sections.
    std::size_t drawn_row = 0;
    std::size_t selected_column = 0;
    std::size_t scroll_top = 0;
    std::size_t category_selection = 0;
    std::size_t view_selection = 0;
    std::size_t macro_selection = 0;
    date::year_month_day day_stamp{};
    bool quit = false;
    bool key_capture = false;
    bool key_hit = false;

private:
    App(Document document, std::string document_path, SessionClock clock)
        : document(std::move(document)),
          document_path(std::move(document_path)),
          clock_(std::move(clock)) {}

    // `handle_key` and `handle_mouse` before a refusal is turned into status text.
    Status route_key(const KeyPress& key);
    Status route_mouse(const tui::MouseEvent& event);
    // Reads views, categories, the listing and macros again (refused_input.cpp).
    Status read_document_back();
    // The three stages of `tick` (tick.cpp).
    Status run_timed_work();

    // Whether `items` is what listing `view` without a search gives at `now`:
    // it is the current view, no search narrows it, and the time since it was
    // listed cannot have changed what it lists (app_refresh.cpp).
    Result<bool> items_list_unsearched(const View& view, const OffsetDateTime& now);
    // `follow_other_connections` once another connection's commit was seen.
    Status reload_after_other_connection();
    // Rebuilds `item_positions_` from `items`.
    void index_items();
    // After `items` changed: the item that was current (when there was one)
    // stays current while it is listed, else the row is clamped to the list;
    // the list scrolls up to the row when it moved above it.
    void keep_current_item(std::optional<std::int64_t> current_id);
    // After a change of the items `touched` that the current listing took in:
    // each kept listing takes it in too, or is dropped when it cannot
    // (app_refresh.cpp).
    void refresh_kept_listings(const std::vector<std::int64_t>& touched,
                               const OffsetDateTime& now, ManualPositions& manual);
    // False when `kept` cannot take in the change (the clock moved its view,
    // or a place cannot be told exactly).
    Result<bool> take_in_change(KeptListing& kept, const std::vector<std::int64_t>& touched,
                                const OffsetDateTime& now, ManualPositions& manual);

    // The view's items as listed without a search, kept while a search
    // narrows them (app_search.cpp), until the content changes.
    struct UnsearchedItems {
        std::vector<Item> items;
        OffsetDateTime listed_at;
        std::size_t view_index = 0;
    };
    // The kept items, when they still list the current view as it stands.
    Result<const UnsearchedItems*> usable_unsearched(const OffsetDateTime& now);

    // Moves the listing of the current view without a search (the listed items,
    // or those kept for the clearing of a search) to `kept_listings_`.
    void keep_current_listing();
    // `kept` (taken out of `kept_listings_`), when it is what listing `view`
    // at `now` gives (kept_listings_app.cpp).
    Result<std::optional<KeptListing>> usable_kept_listing(std::optional<KeptListing> kept,
                                                           const View& view,
                                                           const OffsetDateTime& now);
    // The count of rows this connection has written: any write moves it.
    std::int64_t write_count();
    // The listings were made true for what was written (a full listing, a
    // switch, a change taken in): the write and commit counts are noted.
    void note_listings_followed();
    std::int64_t followed_write_count_ = 0;
    std::int64_t followed_commit_count_ = 0;

    SessionClock clock_;
    struct DrawnKey {
        std::uint64_t generation = 0;
        std::int64_t minute = 0;
        std::size_t view_index = 0;
        std::size_t item_count = 0;
        bool operator==(const DrawnKey&) const = default;
    };
    std::optional<DrawnKey> drawn_key_;
    std::vector<std::size_t> drawn_;
    GroupPositions drawn_groups_;
    bool drawn_is_group_ = false;  // `drawn_` is the first group
    // Kept between computations of the groups: only changed whens are placed again.
    PlacedWhens placed_whens_;
    std::optional<UnsearchedItems> unsearched_;
    KeptListings kept_listings_;
    ItemPositions item_positions_;
    // The time the current view's items were listed at (app_refresh.cpp).
    OffsetDateTime listed_at_{};
    std::uint64_t content_generation_ = 0;
};

// ---- Lookups several screens share (app_lookups.cpp) ----

std::vector<std::int64_t> single_id_list(std::int64_t id);
// Appends the character, in UTF-8, to a form row's text.
void push_char(std::string& text, char32_t character);
bool has_autoexec_macro(const std::vector<StoredMacro>& macros);
// The first macro whose binding parses to this very key (same key, same modifiers).
const StoredMacro* find_macro_for_key(const std::vector<StoredMacro>& macros, const KeyPress& key);
// The first category named as the trimmed text, ASCII case ignored.
const Category* find_category_by_name(const std::vector<Category>& categories,
                                      std::string_view text);
// True when there is a section whose filter parses and the item satisfies it.
bool item_in_section(const ViewSection* section, const Item& item, const OffsetDateTime& now);

// A date field of a form or value editor: blank gives none; an RFC 3339 text is
// stored as the same instant in local time; otherwise "on " + text read as a
// date phrase.
Result<std::optional<std::string>> parse_date_field(Document& document, std::string_view text,
                                                    const OffsetDateTime& now);

}  // namespace zq
