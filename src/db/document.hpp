#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/document_settings.hpp"
#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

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

    // ---- Automatic filing ----
    // Files the item into every category one of whose comma-separated match
    // phrases occurs in `text` (lower-cased, anywhere, also inside a word),
    // replacing the item's automatic assignments. Opens no transaction: callers
    // run it inside theirs and test the automatic-filing setting themselves.
    Status auto_file_item(std::int64_t item_id, std::string_view text);

private:
    Document(std::string path, sql::Connection connection, bool created)
        : path_(std::move(path)), connection_(std::move(connection)), created_(created) {}

    std::string path_;
    sql::Connection connection_;
    bool created_;
};

}  // namespace zq
