#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/category_rule.hpp"
#include "db/document_settings.hpp"
#include "db/item_patch.hpp"
#include "db/item_rows.hpp"
#include "db/presets/preset_kind.hpp"
#include "db/reader_pool.hpp"
#include "db/stored_macro.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

struct PresetDefinition;

// The due alarms at one moment and the next alarm to come.
struct DueAlarms {
    std::int64_t count = 0;
    std::optional<std::string> next;  // the stored text of the next alarm; none when none
    bool operator==(const DueAlarms&) const = default;
};

// Takes one batch of a view's listing; it may move the items out.
using ViewItemBatchSink = std::function<Status(std::vector<Item>&)>;

// The open document: one SQLite file and its connection. Every operation on the
// document's content is an operation of this class; each lives in its own
// document_*.cpp file.
class Document {
public:
    // Opens or creates the file: connection set-up, schema migration, default
    // categories and views; for a file that existed, its settings are read and a
    // backup is made when they ask for one. A database of another program is
    // refused, and a file that is refused or fails to open is left as it was.
    static Result<Document> open(const std::string& path);

    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The path as the caller gave it (not made absolute).
    const std::string& path() const { return path_; }
    // True when the file was missing or empty when it was opened.
    bool created() const { return created_; }
    sql::Connection& connection() { return connection_; }
    // The count of transactions this connection committed (a statement run
    // outside a transaction is one): it tells whether the writes since a
    // moment are those of one transaction.
    std::int64_t commit_count() const { return *commits_; }
    // The connections that only read, for splitting long reads over cores.
    ReaderPool& readers() { return readers_; }

    // Inserts the default categories when there are none, the default views when
    // there are none, and the title when it is missing; one transaction.
    Status seed_defaults();

    // The stored value of a `meta` key, or `fallback` when the key has no row.
    Result<std::string> get_meta(std::string_view key, std::string_view fallback);
    // `get_meta` read through `parse_yes_no`.
    Result<bool> get_meta_bool(std::string_view key, bool fallback);
    // The thirteen settings, read anew from `meta`, parsed and validated.
    Result<DocumentSettings> load_settings();

    // The document path with ".bak" appended to the whole path text.
    std::string backup_path() const;
    // The paths of the document's own files: the document, its log, shared
    // memory and rollback journal (named after the path as given and after the
    // file SQLite opened) and its backup. Some of them need not exist.
    std::vector<std::string> own_file_paths() const;
    // Writes a consistent copy of the document to `backup_path()`, replacing what
    // is there; returns the backup path.
    Result<std::string> backup();
    // A passive write-ahead-log checkpoint.
    Status checkpoint();
    // Whether another connection committed to the file since the last call;
    // the first call only takes note. One cheap read (SQLite's data_version,
    // which this connection's own commits do not move).
    Result<bool> changed_elsewhere();

    // ---- Automatic filing ----
    // Files the item into every category one of whose comma-separated match
    // phrases occurs in `text` (lower-cased, anywhere, also inside a word),
    // replacing the item's automatic assignments. Opens no transaction: callers
    // run it inside theirs and test the automatic-filing setting themselves.
    Status auto_file_item(std::int64_t item_id, std::string_view text);

    // ---- Item capture, editing, completion and trash ----
    // Each "now" overload reads date phrases against, and stamps its writes
    // with, the given time instead of the local clock.
    //
    // Captures one typed line: trimmed ("item text cannot be empty" when blank),
    // its when date read from a date phrase (the text is stored whole), placed
    // last in the manual order (the trash counts) and filed by match phrases
    // when automatic filing is on; one transaction, then the rules run.
    Result<std::int64_t> add_item(std::string_view text);
    Result<std::int64_t> add_item(std::string_view text, const OffsetDateTime& now);
    // Applies the present fields of the patch in one transaction (a refused
    // field rolls back all of them); then the value and the rules.
    Status update_item(std::int64_t id, const ItemPatch& patch);
    Status update_item(std::int64_t id, const ItemPatch& patch, const OffsetDateTime& now);
    // Completes open items and reopens done ones, in the given order. Completing
    // a recurring item with a when date creates its next occurrence, with the
    // alarm moved along on the wall clock and the explicit and excluded
    // assignments and explicit values copied. Ids without an item are skipped.
    Status toggle_done(const std::vector<std::int64_t>& ids);
    Status toggle_done(const std::vector<std::int64_t>& ids, const OffsetDateTime& now);
    // Moves items to the trash (deletes them under the immediate policy), or
    // with `discard` false restores them. No transaction.
    Status discard_items(const std::vector<std::int64_t>& ids, bool discard);
    // Deletes every item in the trash; returns how many.
    Result<std::int64_t> empty_trash();
    // The close-time work: empty the trash under the on-close policy, then a
    // passive checkpoint.
    Status close_maintenance();
    // A date phrase read with the document's date settings: the stored text of
    // its date-time, or none when the text names no date.
    Result<std::optional<std::string>> parse_date_phrase(std::string_view text);
    Result<std::optional<std::string>> parse_date_phrase(std::string_view text,
                                                         const OffsetDateTime& now);
    // The stored when date of an item (none when it has none); an id without an
    // item fails with "query returned no rows".
    Result<std::optional<std::string>> query_item_when(std::int64_t id);

    // ---- Rule engine ----

    // Brings one item to a fixed point of the enabled rules: conditions keep the
    // item's conditional assignments in step, then each action whose category
    // holds the item runs once. At most 16 passes; an item still changing in the
    // last one gets a conflict row. `now` is what due and overdue conditions and
    // date phrases are read against. No item with the id: success, no writes.
    // The run is one transaction (unless the caller holds one): a crash leaves
    // it whole or absent, and a failing action has the writes before it
    // committed before its error is returned.
    Status apply_rules(std::int64_t item_id);
    Status apply_rules(std::int64_t item_id, const OffsetDateTime& now);
    // `apply_rules` on every live item; the first error stops the run. Item
    // runs are committed in groups, each run still whole or absent.
    Status apply_rules_to_all();
    Status apply_rules_to_all(const OffsetDateTime& now);
    // Refiles every live item by match phrases (or drops the automatic rows when
    // filing is off) in one transaction, then runs the rules for all live items.
    Status refile_all();
    Status refile_all(const OffsetDateTime& now);
    // Forgets which actions ran for the items and runs the rules on each again;
    // reports the number of ids and how many of them have a conflict.
    Result<RuleExecution> execute_rules(const std::vector<std::int64_t>& item_ids);
    Result<RuleExecution> execute_rules(const std::vector<std::int64_t>& item_ids,
                                        const OffsetDateTime& now);
    // Replaces the category's rules by one (both texts blank: removes them and
    // the conditional rows); the action is marked as run for the items assigned
    // to the category directly, so saving never fires it for them.
    Status save_category_rules(std::int64_t category_id, std::string_view condition,
                               std::string_view action);
    Result<std::vector<CategoryRule>> list_category_rules(std::int64_t category_id);
    // Every conflict row with its item's text, newest first.
    Result<std::vector<RuleConflict>> list_rule_conflicts();

    // ---- Categories and category values ----

    // Every category, flat: top level first, then children grouped by parent id;
    // within a group by sort order, then by name without regard to case.
    Result<std::vector<Category>> list_categories();
    // Creates (no id) or edits a category after checking its name, kind, parent and
    // values; returns its id. Nothing is changed when a check fails.
    Result<std::int64_t> save_category(std::optional<std::int64_t> id, std::string_view name,
                                       std::optional<std::int64_t> parent_id,
                                       std::string_view kind, std::string_view match_text,
                                       bool exclusive);
    // The category of that name (trimmed, without regard to case), the default for
    // a blank name, none when no category has the name.
    Result<std::optional<std::int64_t>> resolve_category(std::int64_t default_id,
                                                         std::string_view name);
    // Sets the item's number (numeric category) or date text (date category) and
    // assigns the category explicitly, lifting an exclusion; with neither given
    // only the value row is removed.
    Status set_category_value(std::int64_t item_id, std::int64_t category_id,
                              std::optional<double> number, std::optional<std::string_view> date);
    // `set_category_value` on the item's first assigned numeric category, else the
    // document's lowest-id numeric category.
    Status set_numeric_value(std::int64_t item_id, std::optional<double> number);
    // Whether the item has the one row (item, category, explicit) / (..., excluded).
    Result<bool> has_explicit_assignment(std::int64_t item_id, std::int64_t category_id);
    Result<bool> has_excluded_assignment(std::int64_t item_id, std::int64_t category_id);
    // Categories the item has a non-excluded row for and no excluded row.
    Result<std::vector<std::int64_t>> assigned_category_ids(std::int64_t item_id);
    // Categories the item has an excluded row for.
    Result<std::vector<std::int64_t>> excluded_category_ids(std::int64_t item_id);

    // ---- Items: loading and lookups ----

    // The item with its effective categories and values; none when no item has the
    // id. Discarded items are loaded too.
    Result<std::optional<Item>> load_item(std::int64_t item_id);
    // Assigned categories and all their ancestors, minus excluded ones, in NOCASE
    // name order.
    Result<std::vector<Category>> item_categories(std::int64_t item_id);
    // Every value row of the item (also of categories that do not count), in NOCASE
    // category-name order.
    Result<std::vector<ItemValue>> item_values(std::int64_t item_id);
    // Items not in the trash, in manual order.
    Result<std::vector<std::int64_t>> live_item_ids();
    // Whether an item (live or in the trash) has this id.
    Result<bool> item_exists(std::int64_t item_id);
    // Open, live items whose alarm is at or before now (`now` as stored text).
    Result<std::int64_t> count_due_alarms();
    Result<std::int64_t> count_due_alarms(std::string_view now);
    // `count_due_alarms` together with the earliest alarm of an open, live item
    // that is still to come (compared as stored text, as the count compares),
    // in one pass: until the clock reaches that text the count stays the same.
    Result<DueAlarms> due_alarms(std::string_view now);
    // Live items matching the filter text (a blank text matches all); a text that
    // does not parse gives its parse error.
    Result<std::int64_t> count_matching_items(std::string_view filter_text);
    Result<std::int64_t> count_matching_items(std::string_view filter_text,
                                              const OffsetDateTime& now);

    // ---- Macros and macro variables ----

    // Every macro, in list order (sort order, then id).
    Result<std::vector<StoredMacro>> list_macros();
    // Stores a macro: updates the row with `id` (returning that id even when no
    // row has it) or, without an id, inserts it at the end of the list and returns
    // the new id. The name and the key binding are trimmed, the source is kept as
    // given; neither the source nor the binding is checked here.
    Result<std::int64_t> save_macro(std::optional<std::int64_t> id, std::string_view name,
                                    std::string_view source, std::string_view key_binding);
    // The persistent %% variables. Names are upper-cased as the interpreter writes
    // them; of rows that differ only in case, the one read last wins.
    Result<StoredMacroVariables> load_macro_variables();
    // Replaces every stored variable with `variables` in one transaction; on
    // failure the previous variables stay.
    Status save_macro_variables(const StoredMacroVariables& variables);

    // ---- Document settings: saving ----

    // Validates and writes the thirteen settings in one transaction, then refiles
    // the document under them.
    Status save_settings(const DocumentSettings& settings);

    // ---- Assignments and prerequisites ----

    // The user's switch for one category of one item: withdraws an exclusion,
    // excludes a category the item has, or assigns one it lacks (clearing its
    // exclusive siblings); then runs the rules on the item.
    Status toggle_assignment(std::int64_t item_id, std::int64_t category_id);
    // The same with the rules run at `now`.
    Status toggle_assignment(std::int64_t item_id, std::int64_t category_id,
                             const OffsetDateTime& now);
    // The items this item waits for, in no particular order.
    Result<std::vector<std::int64_t>> prerequisite_ids(std::int64_t item_id);
    // Adds or removes the link; refuses an item waiting for itself and a link
    // that would close a cycle.
    Status toggle_prerequisite(std::int64_t item_id, std::int64_t prerequisite_id);
    // Prerequisites of the item that are not done (trashed ones included).
    Result<std::int64_t> count_open_prerequisites(std::int64_t item_id);

    // ---- Views ----

    // Every view with its columns and sections, by sort_order and then name. A
    // view without stored columns gets the four standard columns.
    Result<std::vector<View>> load_views();
    // Checks and stores a view as typed in the view form; without an id a new
    // view is created at the end of the list. Returns the view's id. Nothing is
    // stored when any check fails.
    Result<std::int64_t> save_view(std::optional<std::int64_t> id, std::string_view name,
                                   std::string_view kind, std::string_view filter_value,
                                   std::string_view sort_key, bool show_done,
                                   std::string_view filter_expr, std::string_view columns_text,
                                   std::string_view sections_text);
    // Deletes a view with its columns and sections; the last view stays.
    Status delete_view(std::int64_t id);
    // Moves a view `delta` places in the list (negative: towards the front).
    Status move_view(std::int64_t id, std::int64_t delta);

    // ---- View item query ----

    // The items the view shows, in display order: the view's statement (kind, day
    // window or category, show-done flag, the search text as a LIKE pattern, sort
    // key), each row completed with its categories and values, then the view's
    // saved filter and the sort by a category value. `now` is the current local
    // time for the day windows and the filter.
    Result<std::vector<Item>> list_view_items(const View& view, std::string_view search,
                                              const OffsetDateTime& now);
    // The same at the current local time.
    Result<std::vector<Item>> list_view_items(const View& view, std::string_view search);
    // The items of `list_view_items`, in its order, handed to `take` in batches
    // of at most `batch_size` items as the view's statement steps, so a caller
    // that consumes each batch holds one at a time. A view sorted by a category
    // value needs every item before the first: its listing is one batch. At
    // least one batch (perhaps empty) is handed on; a failure of `take` stops
    // the listing and is returned.
    Status for_each_view_item_batch(const View& view, std::string_view search,
                                    const OffsetDateTime& now, std::size_t batch_size,
                                    const ViewItemBatchSink& take);
    // The ids and texts of `list_view_items`, in its order. Without a saved
    // filter and a sort by a category value the view's statement alone decides
    // them, and the items are not completed (document_view_texts.cpp).
    Result<std::vector<ItemTextRow>> list_view_item_texts(const View& view,
                                                          std::string_view search,
                                                          const OffsetDateTime& now);
    // The items among `ids` that the view shows, in display order: the entries
    // of `list_view_items` that have those ids, read by the same statement
    // narrowed to the ids. Items whose sort keys are all equal (an order the
    // statement leaves to the database) may come in another order than there.
    // Ids without an item are skipped.
    Result<std::vector<Item>> list_view_items_among(const View& view, std::string_view search,
                                                    const OffsetDateTime& now,
                                                    const std::vector<std::int64_t>& ids);
    // Whether the view can list other items at `to` than at `from` while no item
    // changes: its day window moved over some item's date, or its saved filter
    // reads the clock (due, overdue) and the time moved.
    Result<bool> view_listing_moves(const View& view, const OffsetDateTime& from,
                                    const OffsetDateTime& to);
    // The largest item id, 0 without items; the items created after the call
    // take ids above it.
    Result<std::int64_t> last_item_id();
    // The ids above `id`, ascending.
    Result<std::vector<std::int64_t>> item_ids_after(std::int64_t id);

    // ---- Presets and demo items ----

    // Captures the five demo sentences through `add_item` (date phrases, filing
    // and rules act on them) when the document has no item at all, trash
    // included; otherwise does nothing. Captures before a failing one stay.
    Status seed_sample_items();
    Status seed_sample_items(const OffsetDateTime& now);
    // Turns a new document (see `created`) into the workspace of `kind`: the
    // definition is validated, then in one transaction the content is replaced
    // by the workspace's categories, views, rules, macros and items (no filing,
    // no rules run) and its title, description and preset name are recorded.
    // Every stored time is the one `now`. Afterwards the document is no longer new.
    Status apply_preset(PresetKind kind);
    Status apply_preset(PresetKind kind, const OffsetDateTime& now);
    // `apply_preset` for any definition, recorded under `preset_name`.
    Status apply_preset_definition(const PresetDefinition& definition,
                                   std::string_view preset_name, const OffsetDateTime& now);

    // ---- Import of text and iCalendar files ----
    // Reads the whole file as UTF-8 text first ("could not read {path}" when that
    // fails, before anything changes). A name ending in .ics (any case) is read as
    // iCalendar: one item per to-do or event with a summary, through capture and
    // an edit, then its categories and completion. Any other file gives one item
    // per non-blank line, through capture. Returns the number of items made; the
    // first failing operation stops the import and leaves the items made so far;
    // its error then ends with the cause "{} item(s) were imported before the
    // failure", the number of those items.
    // The `now` overload reads date phrases against, and stamps a completion
    // without its own date with, the given time.
    Result<std::size_t> import_file(const std::string& path);
    Result<std::size_t> import_file(const std::string& path, const OffsetDateTime& now);

private:
    Document(std::string path, sql::Connection connection, bool created,
             std::optional<std::pair<dev_t, ino_t>> identity)
        : path_(std::move(path)),
          connection_(std::move(connection)),
          readers_(path_, identity),
          created_(created) {
        count_commits();
    }
    void count_commits();

    std::string path_;
    // Outlives the connection, whose commit hook counts into it, and stays
    // where it is when the document moves.
    std::unique_ptr<std::int64_t> commits_ = std::make_unique<std::int64_t>(0);
    sql::Connection connection_;
    ReaderPool readers_;
    bool created_;
    std::optional<std::int64_t> data_version_;
};

}  // namespace zq
