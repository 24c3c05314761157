/*
 * Gives each test a fresh document on disk and short helpers that insert rows into it directly.
 * SetUp opens the document, and every helper then works through its one connection, so a test can
 * wrap many calls in a single transaction with execute("BEGIN") and execute("COMMIT"). The insert
 * helpers for items and categories return the new id, which the assignment and value helpers take.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "db/document.hpp"
#include "support/temp_dir.hpp"

namespace zq::testing_support {

// One item row as a test writes it straight into the document.
struct ItemRow {
    std::string text;
    std::string note;
    std::int64_t priority = 3;
    std::optional<std::string> when;
    std::optional<std::string> done;
    std::optional<std::string> alarm;
    std::optional<double> numeric_value;
    std::string updated_at = "2024-01-01T09:00:00+00:00";
    std::int64_t sort_order = 0;
    bool discarded = false;
};

// A new document (default categories and views) in its own folder, with
// helpers that write rows by SQL.
class ViewDocument : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = Document::open(folder_.file("views.qdrl"));
        // A fatal failure in SetUp keeps the test body from running, so document() is not called
        // on an empty optional there.
        ASSERT_TRUE(opened.ok()) << opened.error().chain_text();
        document_.emplace(std::move(opened).value());
    }

    Document& document() { return *document_; }

    void execute(const std::string& sql) {
        auto status = document().connection().execute(sql);
        // ASSERT_TRUE needs a void function and leaves only this helper; the calling test goes on.
        // The helpers that return an id use EXPECT_TRUE for that reason.
        ASSERT_TRUE(status.ok()) << status.error().chain_text() << " in " << sql;
    }

    std::int64_t add_item(const ItemRow& row) {
        auto statement = document().connection().prepare(
            "INSERT INTO items(text,note,priority,when_at,done_at,alarm_at,numeric_value,"
            "created_at,updated_at,sort_order,discarded) VALUES(?1,?2,?3,?4,?5,?6,?7,"
            "'2024-01-01T08:00:00+00:00',?8,?9,?10)");
        EXPECT_TRUE(statement.ok());
        // The values must follow the placeholder order. The creation time is a literal between ?7
        // and ?8, so updated_at is the eighth value although it is the ninth column.
        statement->bind_all(row.text, row.note, row.priority, row.when, row.done, row.alarm,
                            row.numeric_value, row.updated_at, row.sort_order, row.discarded);
        auto status = statement->run();
        EXPECT_TRUE(status.ok()) << status.error().chain_text();
        // The connection remembers only its latest insert, so the id is read before any other row
        // is written.
        return document().connection().last_insert_rowid();
    }

    // An empty parent makes a top-level category.
    std::int64_t add_category(const std::string& name, std::optional<std::int64_t> parent,
                              const std::string& kind = "standard") {
        auto statement = document().connection().prepare(
            "INSERT INTO categories(name,parent_id,kind) VALUES(?1,?2,?3)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(name, parent, kind);
        auto status = statement->run();
        EXPECT_TRUE(status.ok()) << status.error().chain_text();
        return document().connection().last_insert_rowid();
    }

    std::int64_t category_id(const std::string& name) {
        auto statement = document().connection().prepare("SELECT id FROM categories WHERE name=?1");
        EXPECT_TRUE(statement.ok());
        statement->bind(1, name);
        EXPECT_TRUE(statement->step_row().ok()) << name;
        return *statement->column_int64(0);
    }

    // Tests pass words such as "explicit" or "excluded" as the assignment; the text goes into the
    // row as given.
    void assign(std::int64_t item, std::int64_t category, const std::string& assignment) {
        auto statement = document().connection().prepare(
            "INSERT INTO item_categories(item_id,category_id,assignment) VALUES(?1,?2,?3)");
        ASSERT_TRUE(statement.ok());
        statement->bind_all(item, category, assignment);
        auto status = statement->run();
        ASSERT_TRUE(status.ok()) << status.error().chain_text();
    }

    // Writes the value row alone and adds no assignment, so a test can give an item a value in a
    // category it is not assigned to.
    void set_value(std::int64_t item, std::int64_t category, std::optional<double> number,
                   std::optional<std::string> date) {
        auto statement = document().connection().prepare(
            "INSERT INTO item_values(item_id,category_id,numeric_value,date_value) "
            "VALUES(?1,?2,?3,?4)");
        ASSERT_TRUE(statement.ok());
        statement->bind_all(item, category, number, date);
        auto status = statement->run();
        ASSERT_TRUE(status.ok()) << status.error().chain_text();
    }

private:
    // Declared before the document, so the document is destroyed first, while its folder object
    // still exists.
    TempDir folder_;
    std::optional<Document> document_;
};

}  // namespace zq::testing_support
