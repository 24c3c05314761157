/*
 * Opens a new document before each test and lets the test write categories, items, assignments and
 * values as plain rows, past the document's own methods for adding them. The insert helpers for
 * categories and items return the new row's id, which later calls take to link rows: a category's
 * id serves as parent_id, and an item's id and a category's id together go to assign() or
 * insert_value(). The SQL runs on the one connection of document_, so query_int() sees what the
 * helpers just wrote.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/document.hpp"
#include "support/temp_dir.hpp"

namespace zq::testing_support {

// A fresh document in its own temporary folder, with helpers that write rows by
// SQL so a test can set up exactly the state it needs. The new document holds
// the default categories and views; `clear_categories` removes the categories.
class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = Document::open(dir_.file("test.qdrl"));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so a body never
        // meets an empty document_.
        ASSERT_TRUE(opened.ok()) << opened.error().chain_text();
        document_.emplace(std::move(opened).value());
    }

    Document& doc() { return *document_; }

    // Runs SQL text whose values are written into it by the test itself.
    void exec(std::string_view sql) {
        auto done = doc().connection().execute(sql);
        ASSERT_TRUE(done.ok()) << done.error().chain_text() << " in " << sql;
    }

    void clear_categories() { exec("DELETE FROM categories"); }

    // Without parent_id the column becomes NULL, which puts the category at the top level. The
    // parameters end in sort_order, match_text, but the SQL takes match_text as ?4 and sort_order
    // as ?5, so bind_all() follows the SQL.
    std::int64_t insert_category(std::string_view name,
                                 std::optional<std::int64_t> parent_id = std::nullopt,
                                 std::string_view kind = "standard", std::int64_t sort_order = 0,
                                 std::string_view match_text = "") {
        auto statement = doc().connection().prepare(
            "INSERT INTO categories(name,parent_id,kind,match_text,sort_order) "
            "VALUES(?1,?2,?3,?4,?5)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(name, parent_id, kind, match_text, sort_order);
        auto done = statement->run();
        EXPECT_TRUE(done.ok()) << done.error().chain_text();
        // SQLite keeps this id per connection, so it has to be read before another insert.
        return doc().connection().last_insert_rowid();
    }

    // Unset optionals are stored as NULL, while note and recurrence start as empty text. The fixed
    // time stamps keep results the same from run to run.
    struct ItemRow {
        std::string text = "item";
        std::string note;
        std::int64_t priority = 3;
        std::optional<std::string> when;
        std::optional<std::string> done;
        std::optional<std::string> alarm;
        std::optional<double> numeric_value;
        std::string created_at = "2026-01-01T09:00:00+00:00";
        std::string updated_at = "2026-01-01T09:00:00+00:00";
        std::int64_t sort_order = 0;
        bool discarded = false;
        std::string recurrence;
    };

    std::int64_t insert_item(const ItemRow& row) {
        auto statement = doc().connection().prepare(
            "INSERT INTO items(text,note,priority,when_at,done_at,alarm_at,numeric_value,"
            "created_at,updated_at,sort_order,discarded,recurrence) "
            "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(row.text, row.note, row.priority, row.when, row.done, row.alarm,
                            row.numeric_value, row.created_at, row.updated_at, row.sort_order,
                            row.discarded, row.recurrence);
        auto done = statement->run();
        EXPECT_TRUE(done.ok()) << done.error().chain_text();
        return doc().connection().last_insert_rowid();
    }

    std::int64_t insert_item(std::string_view text) {
        ItemRow row;
        row.text = std::string(text);
        return insert_item(row);
    }

    void assign(std::int64_t item_id, std::int64_t category_id,
                std::string_view assignment = "explicit") {
        auto statement = doc().connection().prepare(
            "INSERT INTO item_categories(item_id,category_id,assignment) VALUES(?1,?2,?3)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(item_id, category_id, assignment);
        auto done = statement->run();
        EXPECT_TRUE(done.ok()) << done.error().chain_text();
    }

    // The number has no default, so a date alone is written as insert_value(item, category,
    // std::nullopt, "2026-01-05").
    void insert_value(std::int64_t item_id, std::int64_t category_id, std::optional<double> number,
                      std::optional<std::string> date = {}) {
        auto statement = doc().connection().prepare(
            "INSERT INTO item_values(item_id,category_id,numeric_value,date_value) "
            "VALUES(?1,?2,?3,?4)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(item_id, category_id, number, date);
        auto done = statement->run();
        EXPECT_TRUE(done.ok()) << done.error().chain_text();
    }

    // No check for loops is made here; nullopt moves the category to the top level.
    void set_parent(std::int64_t category_id, std::optional<std::int64_t> parent_id) {
        auto statement =
            doc().connection().prepare("UPDATE categories SET parent_id=?1 WHERE id=?2");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(parent_id, category_id);
        auto done = statement->run();
        EXPECT_TRUE(done.ok()) << done.error().chain_text();
    }

    // One integer read back, such as a COUNT(*).
    std::int64_t query_int(std::string_view sql) {
        auto statement = doc().connection().prepare(sql);
        EXPECT_TRUE(statement.ok());
        auto step = statement->step_row();
        EXPECT_TRUE(step.ok()) << step.error().chain_text();
        auto value = statement->column_int64(0);
        EXPECT_TRUE(value.ok());
        // A failed read gives -1, which no COUNT(*) can return.
        return value.ok() ? *value : -1;
    }

    // Members are destroyed in reverse order, so the document goes before the folder that holds
    // its file.
    TempDir dir_;
    std::optional<Document> document_;
};

}  // namespace zq::testing_support
