#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db/document.hpp"
#include "support/temp_dir.hpp"

namespace zq::testing_support {

// A new document in a temporary folder, with small SQL helpers for arranging
// rows and reading them back. Failures are reported to GoogleTest.
class ScratchDocument {
public:
    ScratchDocument() : document_(open_document(dir_.file("scratch.qdrl"))) {}

    Document& doc() { return document_; }
    Document* operator->() { return &document_; }
    const std::string& path() const { return document_.path(); }

    // Runs SQL text without parameters.
    void exec(std::string_view sql) {
        auto status = document_.connection().execute(sql);
        EXPECT_TRUE(status.ok()) << sql << ": " << (status ? "" : status.error().chain_text());
    }

    // The integer in the first column of the first row (0 with a failure when
    // there is none).
    template <typename... Args>
    std::int64_t int_of(std::string_view sql, const Args&... args) {
        auto statement = prepared(sql, args...);
        if (!statement) return 0;
        auto value = statement->column_int64(0);
        EXPECT_TRUE(value.ok()) << sql;
        return value ? *value : 0;
    }

    // The text in the first column of the first row; none for NULL or no row.
    template <typename... Args>
    std::optional<std::string> text_of(std::string_view sql, const Args&... args) {
        auto statement = prepared(sql, args...);
        if (!statement) return std::nullopt;
        auto value = statement->column_optional_text(0);
        EXPECT_TRUE(value.ok()) << sql;
        return value ? *value : std::nullopt;
    }

    // Stores one `meta` value (a document setting, for instance).
    void set_meta(std::string_view key, std::string_view value) {
        auto statement = document_.connection().prepare(
            "INSERT INTO meta(key,value) VALUES(?1,?2) "
            "ON CONFLICT(key) DO UPDATE SET value=excluded.value");
        ASSERT_TRUE(statement.ok());
        statement->bind_all(key, value);
        ASSERT_TRUE(statement->run().ok());
    }

    std::int64_t category_id(std::string_view name) {
        return int_of("SELECT id FROM categories WHERE name=?1 COLLATE NOCASE", name);
    }

    // A category of its own with the given match phrases.
    std::int64_t add_category(std::string_view name, std::string_view match_text) {
        auto statement =
            document_.connection().prepare("INSERT INTO categories(name,match_text) VALUES(?1,?2)");
        EXPECT_TRUE(statement.ok());
        if (!statement) return 0;
        statement->bind_all(name, match_text);
        EXPECT_TRUE(statement->run().ok());
        return document_.connection().last_insert_rowid();
    }

    // A plain item row, written directly (no filing, no date phrase).
    std::int64_t insert_item(std::string_view text) {
        auto statement = document_.connection().prepare(
            "INSERT INTO items(text,created_at,updated_at,sort_order) "
            "VALUES(?1,'2026-01-01T00:00:00+00:00','2026-01-01T00:00:00+00:00',0)");
        EXPECT_TRUE(statement.ok());
        if (!statement) return 0;
        statement->bind(1, text);
        EXPECT_TRUE(statement->run().ok());
        return document_.connection().last_insert_rowid();
    }

    // Whether the item holds an assignment row of that word for the category.
    bool has_assignment(std::int64_t item, std::string_view category, std::string_view word) {
        return int_of(
                   "SELECT EXISTS(SELECT 1 FROM item_categories ic JOIN categories c "
                   "ON c.id=ic.category_id WHERE ic.item_id=?1 AND c.name=?2 COLLATE NOCASE "
                   "AND ic.assignment=?3)",
                   item, category, word) != 0;
    }

private:
    static Document open_document(const std::string& path) {
        auto document = Document::open(path);
        if (!document) {
            ADD_FAILURE() << "open failed: " << document.error().chain_text();
            std::abort();
        }
        return std::move(document).value();
    }

    template <typename... Args>
    std::optional<sql::Statement> prepared(std::string_view sql, const Args&... args) {
        auto statement = document_.connection().prepare_uncached(sql);
        EXPECT_TRUE(statement.ok()) << sql;
        if (!statement) return std::nullopt;
        if constexpr (sizeof...(Args) > 0) statement->bind_all(args...);
        auto row = statement->step();
        EXPECT_TRUE(row.ok()) << sql << ": " << (row ? "" : row.error().chain_text());
        if (!row || !*row) return std::nullopt;
        return std::optional<sql::Statement>(std::move(statement).value());
    }

    TempDir dir_;
    Document document_;
};

}  // namespace zq::testing_support
