#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/document_settings.hpp"
#include "db/stored_macro.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// The open document: one SQLite file and its connection. Every operation on the
// document's content is an operation of this class; each lives in its own
// document_*.cpp file.
class Document {
public:
    // Opens or creates the file: connection set-up, schema migration, default
    // categories and views; for a file that existed, its settings are read and a
    // backup is made when they ask for one.
    static Result<Document> open(const std::string& path);

    Document(Document&&) noexcept = default;
    Document& operator=(Document&&) noexcept = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The path as the caller gave it (not made absolute).
    const std::string& path() const { return path_; }
    // True when the file was missing or empty when it was opened.
    bool created() const { return created_; }
    // Filling a new document (a preset) ends its being new.
    void set_created(bool created) { created_ = created; }
    sql::Connection& connection() { return connection_; }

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
    // Writes a consistent copy of the document to `backup_path()`, replacing what
    // is there; returns the backup path.
    Result<std::string> backup();
    // A passive write-ahead-log checkpoint.
    Status checkpoint();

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

private:
    Document(std::string path, sql::Connection connection, bool created)
        : path_(std::move(path)), connection_(std::move(connection)), created_(created) {}

    std::string path_;
    sql::Connection connection_;
    bool created_;
};

}  // namespace zq
