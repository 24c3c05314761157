/*
 * Flips one item and category pair between assigned and refused, judging from the rows
 * item_categories holds for it. write_assignment_toggle reads which kinds of row exist, then lifts
 * an exclusion, refuses a category the item has, or assigns one it lacks. The Document methods run
 * that write first and then apply the item's rules at the given time, or at the local time when
 * the caller passes none.
 */
#include "db/assignment_toggle.hpp"
#include "db/document.hpp"

namespace zq {

namespace {

// The query must yield a row with a truth value in its first column. SELECT EXISTS does so even
// when no row matches, giving 0 rather than an empty result.
Result<bool> pair_exists(sql::Connection& connection, std::string_view sql, std::int64_t item_id,
                         std::int64_t category_id) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    statement.bind_all(item_id, category_id);
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_bool(0);
}

// Each statement passed here must number its parameters the same way: ?1 is the item and ?2 the
// category.
Status run_pair(sql::Connection& connection, std::string_view sql, std::int64_t item_id,
                std::int64_t category_id) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    statement.bind_all(item_id, category_id);
    return statement.run();
}

// Refuses a category the item has: the explicit row goes, an exclusion
// cancels the automatic and conditional rows that stay, and the value goes.
Status exclude_pair(sql::Connection& connection, std::int64_t item_id, std::int64_t category_id) {
    ZQ_TRY_STATUS(run_pair(connection,
                           "DELETE FROM item_categories WHERE item_id=?1 AND category_id=?2 AND "
                           "assignment='explicit'",
                           item_id, category_id));
    // OR IGNORE makes a row that is already there a no-op instead of an error.
    ZQ_TRY_STATUS(run_pair(connection,
                           "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                           "VALUES(?1,?2,'excluded')",
                           item_id, category_id));
    return run_pair(connection, "DELETE FROM item_values WHERE item_id=?1 AND category_id=?2",
                    item_id, category_id);
}

// Assigns a category the item lacks; an exclusive one first clears the item
// from every exclusive category of the same parent (top-level ones are
// siblings of each other: IS compares NULL parents as equal).
Status assign_pair(sql::Connection& connection, std::int64_t item_id, std::int64_t category_id) {
    {
        ZQ_TRY(auto statement, connection.prepare("SELECT exclusive FROM categories WHERE id=?1"));
        statement.bind(1, category_id);
        ZQ_TRY_STATUS(statement.step_row());
        ZQ_TRY(bool exclusive, statement.column_bool(0));
        if (exclusive) {
            // The join also matches the chosen category itself, so its own value goes too. With
            // exclusive categories 4 and 5 and plain category 7 under one parent, assigning 5
            // clears 4 and 5 but leaves 7 alone.
            ZQ_TRY_STATUS(run_pair(
                connection,
                "DELETE FROM item_values WHERE item_id=?1 AND category_id IN (SELECT sibling.id "
                "FROM categories chosen JOIN categories sibling ON sibling.parent_id IS "
                "chosen.parent_id AND sibling.exclusive=1 WHERE chosen.id=?2)",
                item_id, category_id));
            // There is no filter on assignment, so automatic, conditional and excluded rows of the
            // siblings go as well as explicit ones. This must run before the insert below, or it
            // would delete the new row.
            ZQ_TRY_STATUS(run_pair(
                connection,
                "DELETE FROM item_categories WHERE item_id=?1 AND category_id IN (SELECT "
                "sibling.id FROM categories chosen JOIN categories sibling ON sibling.parent_id "
                "IS chosen.parent_id AND sibling.exclusive=1 WHERE chosen.id=?2)",
                item_id, category_id));
        }
    }
    return run_pair(connection,
                    "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                    "VALUES(?1,?2,'explicit')",
                    item_id, category_id);
}

}  // namespace

// Taken alone, repeated calls move a pair with only an explicit row to excluded, then to no row,
// then back to explicit. A pair with an automatic row gains an excluded row beside it, and the
// next call removes that again.
Status write_assignment_toggle(sql::Connection& connection, std::int64_t item_id,
                               std::int64_t category_id) {
    ZQ_TRY(bool explicit_row,
           pair_exists(connection,
                       "SELECT EXISTS(SELECT 1 FROM item_categories WHERE item_id=?1 AND "
                       "category_id=?2 AND assignment='explicit')",
                       item_id, category_id));
    ZQ_TRY(bool excluded_row,
           pair_exists(connection,
                       "SELECT EXISTS(SELECT 1 FROM item_categories WHERE item_id=?1 AND "
                       "category_id=?2 AND assignment='excluded')",
                       item_id, category_id));
    ZQ_TRY(bool derived_row,
           pair_exists(connection,
                       "SELECT EXISTS(SELECT 1 FROM item_categories WHERE item_id=?1 AND "
                       "category_id=?2 AND assignment IN ('automatic','conditional'))",
                       item_id, category_id));
    // Tested first because an excluded row can stand beside automatic or conditional ones. Testing
    // those first would refuse the category again instead of lifting the refusal.
    if (excluded_row) {
        // Withdrawing the refusal lets every other row of the pair count again.
        ZQ_TRY_STATUS(run_pair(connection,
                               "DELETE FROM item_categories WHERE item_id=?1 AND category_id=?2 "
                               "AND assignment='excluded'",
                               item_id, category_id));
    } else if (explicit_row || derived_row) {
        ZQ_TRY_STATUS(exclude_pair(connection, item_id, category_id));
    } else {
        ZQ_TRY_STATUS(assign_pair(connection, item_id, category_id));
    }
    return success();
}

Status Document::toggle_assignment(std::int64_t item_id, std::int64_t category_id) {
    return toggle_assignment(item_id, category_id, local_now());
}

Status Document::toggle_assignment(std::int64_t item_id, std::int64_t category_id,
                                   const OffsetDateTime& now) {
    // The rows are written first, so the rules work on the pair as the toggle left it.
    ZQ_TRY_STATUS(write_assignment_toggle(connection_, item_id, category_id));
    return apply_rules(item_id, now);
}

}  // namespace zq
