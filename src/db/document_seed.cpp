/*
 * Gives a document its starting categories, views and title. Categories and views are checked
 * separately, so a document that has categories but no views receives just the views, and a second
 * run adds nothing to a table that has rows. seed_default_rows works on a given connection and
 * opens no transaction itself; Document::seed_defaults wraps it in one.
 */
#include "db/default_rows.hpp"
#include "db/document.hpp"

#include <cstdint>
#include <optional>

namespace zq {

namespace {

// One row to insert. The parent is given as a flag because the id of the Tasks row isn't known
// until that row has been inserted.
struct DefaultCategory {
    const char* name;
    bool child_of_tasks;
    const char* kind;
    const char* match_text;
    // Counts among siblings: Calls and Meetings have 0 and 1 under Tasks, while the top level runs
    // from 0 for Tasks to 5 for Value.
    int sort_order;
};

// Tasks comes first: its new row id is the parent of Calls and Meetings.
constexpr DefaultCategory kDefaultCategories[] = {
    {"Tasks", false, "standard", "todo,to-do,task,call,meet,review,send,buy", 0},
    {"Calls", true, "standard", "call,phone,ring", 0},
    {"Meetings", true, "standard", "meet,meeting,appointment", 1},
    {"People", false, "standard", "", 1},
    {"Projects", false, "standard", "", 2},
    {"When", false, "date", "", 3},
    {"Priority", false, "standard", "", 4},
    {"Value", false, "numeric", "", 5},
};

struct DefaultView {
    const char* name;
    const char* kind;
    // Text for each kind of view: a category name for "category", a number written as text for
    // "upcoming", "done" and "datebook".
    const char* filter_value;
    const char* sort_key;
    bool show_done;
    int sort_order;
};

// The Tasks view refers to its category by name, so a rename in kDefaultCategories has to be
// repeated here.
constexpr DefaultView kDefaultViews[] = {
    {"All Items", "list", "", "manual", true, 0},
    {"Tasks", "category", "Tasks", "when", false, 1},
    {"Upcoming", "upcoming", "7", "when", false, 2},
    {"Recently Done", "done", "14", "done", true, 3},
    {"Datebook", "datebook", "30", "when", true, 4},
    {"Trash", "trash", "", "updated", true, 5},
};

// Expects a query that yields one row with an integer in its first column. COUNT(*) does so even
// for an empty table, so step_row has a row to read.
Result<bool> table_is_empty(sql::Connection& connection, const char* count_sql) {
    ZQ_TRY(auto statement, connection.prepare(count_sql));
    ZQ_TRY_STATUS(statement.step_row());
    ZQ_TRY(std::int64_t count, statement.column_int64(0));
    return count == 0;
}

Status insert_default_categories(sql::Connection& connection) {
    std::optional<std::int64_t> tasks_id;
    for (const auto& category : kDefaultCategories) {
        ZQ_TRY(auto insert, connection.prepare(
                                "INSERT INTO categories(name, parent_id, kind, match_text, "
                                "exclusive, sort_order) VALUES(?1, ?2, ?3, ?4, 0, ?5)"));
        // For Calls this is the id stored after the Tasks insert; for People the flag is false, so
        // the parent stays unset and the category is top-level.
        std::optional<std::int64_t> parent = category.child_of_tasks ? tasks_id : std::nullopt;
        insert.bind_all(category.name, parent, category.kind, category.match_text,
                        category.sort_order);
        ZQ_TRY_STATUS(insert.run());
        // Taken on the first pass alone, right after the insert, since the next insert changes
        // last_insert_rowid. Later passes find the optional filled and leave it.
        if (!tasks_id) tasks_id = connection.last_insert_rowid();
    }
    return success();
}

Status insert_default_views(sql::Connection& connection) {
    for (const auto& view : kDefaultViews) {
        ZQ_TRY(auto insert, connection.prepare(
                                "INSERT INTO views(name, kind, filter_value, sort_key, show_done, "
                                "sort_order, filter_expr) VALUES(?1, ?2, ?3, ?4, ?5, ?6, '')"));
        insert.bind_all(view.name, view.kind, view.filter_value, view.sort_key, view.show_done,
                        view.sort_order);
        ZQ_TRY_STATUS(insert.run());
    }
    return success();
}

}  // namespace

Status seed_default_rows(sql::Connection& connection) {
    ZQ_TRY(bool no_categories, table_is_empty(connection, "SELECT COUNT(*) FROM categories"));
    // Emptiness is the sole test, so a document whose categories were all deleted gets the
    // defaults again at the next seeding.
    if (no_categories) ZQ_TRY_STATUS(insert_default_categories(connection));
    ZQ_TRY(bool no_views, table_is_empty(connection, "SELECT COUNT(*) FROM views"));
    if (no_views) ZQ_TRY_STATUS(insert_default_views(connection));
    // A title of its own, such as a preset's, stays.
    ZQ_TRY(auto title, connection.prepare("INSERT OR IGNORE INTO meta(key, value) "
                                          "VALUES('title', 'Zelvor Quandrel')"));
    return title.run();
}

// Keeps the emptiness checks and the inserts that depend on them in the same write transaction.
Status Document::seed_defaults() {
    return sql::with_write_transaction(connection_,
                                       [&]() -> Status { return seed_default_rows(connection_); });
}

}  // namespace zq
