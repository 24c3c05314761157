/*
 * Adds rules to a bare document, runs the document's engine on one item and reads the outcome
 * back. A test makes categories and items with the inherited helpers, ties a condition and an
 * action to a category with add_rule(), calls run_rules() and then asks has_row(), has_run(),
 * text_of() or load(). These work on the same document, so the answers show what the engine
 * stored.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/document_fixture.hpp"
#include "util/rfc3339.hpp"

namespace zq::testing_support {

// A document without categories, with helpers for rules written straight into
// the table (so no action is marked as run) and for reading assignments back.
class RuleFixture : public DocumentFixture {
  protected:
    // The base must open the document first, since clear_categories() runs SQL on it.
    void SetUp() override {
        DocumentFixture::SetUp();
        clear_categories();
    }

    // The defaults give a rule that has a condition but no action.
    std::int64_t add_rule(std::int64_t category_id, std::string_view condition,
                          std::string_view kind = "none", std::string_view value = "",
                          std::int64_t sort_order = 0) {
        auto statement = doc().connection().prepare(
            "INSERT INTO category_rules(category_id,condition_expr,action_kind,action_value,"
            "sort_order) VALUES(?1,?2,?3,?4,?5)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(category_id, condition, kind, value, sort_order);
        auto done = statement->run();
        EXPECT_TRUE(done.ok()) << done.error().chain_text();
        return doc().connection().last_insert_rowid();
    }

    // EXISTS gives one row, 0 or 1, even when nothing matches, so step_row() finds a row in both
    // cases. The word counts too: an "explicit" row does not answer a question about another
    // assignment.
    bool has_row(std::int64_t item_id, std::int64_t category_id, std::string_view assignment) {
        auto statement = doc().connection().prepare(
            "SELECT EXISTS(SELECT 1 FROM item_categories WHERE item_id=?1 AND category_id=?2 AND "
            "assignment=?3)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(item_id, category_id, assignment);
        EXPECT_TRUE(statement->step_row().ok());
        return *statement->column_bool(0);
    }

    bool has_run(std::int64_t rule_id, std::int64_t item_id) {
        auto statement = doc().connection().prepare(
            "SELECT EXISTS(SELECT 1 FROM rule_action_runs WHERE rule_id=?1 AND item_id=?2)");
        EXPECT_TRUE(statement.ok());
        statement->bind_all(rule_id, item_id);
        EXPECT_TRUE(statement->step_row().ok());
        return *statement->column_bool(0);
    }

    // No row and a NULL both come back as nullopt.
    std::optional<std::string> text_of(std::string_view sql) {
        auto statement = doc().connection().prepare(sql);
        EXPECT_TRUE(statement.ok());
        auto has = statement->step();
        EXPECT_TRUE(has.ok());
        if (!has.ok() || !*has) return std::nullopt;
        return *statement->column_optional_text(0);
    }

    Item load(std::int64_t item_id) {
        auto item = doc().load_item(item_id);
        EXPECT_TRUE(item.ok() && item->has_value());
        return item.ok() && item->has_value() ? **item : Item{};
    }

    // Runs the engine at a fixed time and expects success.
    void run_rules(std::int64_t item_id) {
        auto done = doc().apply_rules(item_id, now);
        ASSERT_TRUE(done.ok()) << done.error().chain_text();
    }

    // Four days and one hour after the default stamps of ItemRow. A test may change it before
    // run_rules().
    OffsetDateTime now = parse_rfc3339("2026-01-05T10:00:00+00:00").value();
};

}  // namespace zq::testing_support
