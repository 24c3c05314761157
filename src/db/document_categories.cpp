/*
 * Keeps the category tree and each item's place and value in it, all through SQL on the document's
 * connection. Saving a category checks its name, kind and parent before the write, since later
 * lookups and tree walks rely on them. An item's standing comes from its `item_categories` rows,
 * where an excluded row outweighs the others, while its number or date sits in `item_values`.
 * Setting a value therefore adjusts the first table before it writes the second, and the numeric
 * shortcut only picks a category and hands over to that path.
 */
#include <cmath>

#include "db/category_row.hpp"
#include "db/document.hpp"
#include "db/item_rows.hpp"
#include "db/row_list.hpp"
#include "db/taken_name.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// The comparison is exact and `save_category` trims only the name and match text, so a kind with a
// stray space is refused.
bool is_category_kind_word(std::string_view kind) {
    for (auto word : kCategoryKindWords) {
        if (word == kind)
            return true;
    }
    return false;
}

// Expects a query with the parameters ?1 and ?2. `SELECT EXISTS` yields a row even when nothing
// matches, so absence comes back as false.
Result<bool> query_exists(sql::Connection& connection, std::string_view query, std::int64_t first,
                          std::int64_t second) {
    ZQ_TRY(auto statement, connection.prepare(query));
    statement.bind_all(first, second);
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_bool(0);
}

// Lets the checks compare against the kind in the database, not one a caller supplies. The text is
// returned as an owned string, so it outlives the statement.
Result<std::string> stored_category_kind(sql::Connection& connection, std::int64_t category_id) {
    ZQ_TRY(auto statement, connection.prepare("SELECT kind FROM categories WHERE id=?1"));
    statement.bind(1, category_id);
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_text(0);
}

// Whether `candidate` lies below the category in the tree. UNION ends the walk
// on a loop in the parent chain, which SQL written by hand can leave behind.
Result<bool> is_descendant(sql::Connection& connection, std::int64_t category_id,
                           std::int64_t candidate) {
    // The walk starts at the direct children, so in a healthy tree the category itself is not in
    // the set. With 1 above 2 above 3, the set for 1 is {2, 3}: candidate 3 gives true, candidate
    // 1 false.
    return query_exists(connection,
                        "WITH RECURSIVE descendants(id) AS ("
                        "SELECT id FROM categories WHERE parent_id=?1 "
                        "UNION "
                        "SELECT c.id FROM categories c JOIN descendants d ON c.parent_id=d.id) "
                        "SELECT EXISTS(SELECT 1 FROM descendants WHERE id=?2)",
                        category_id, candidate);
}

// The query takes the item as ?1 and may name it more than once, as `assigned_category_ids` does;
// the single bind fills every use.
Result<std::vector<std::int64_t>> read_ids(sql::Connection& connection, std::string_view query,
                                           std::int64_t item_id) {
    ZQ_TRY(auto statement, connection.prepare(query));
    statement.bind(1, item_id);
    return collect_rows(statement, read_id_row);
}

// The lowest-id numeric category the item has a non-excluded row for, else the
// lowest-id numeric category of the document.
Result<std::optional<std::int64_t>> default_numeric_category(sql::Connection& connection,
                                                             std::int64_t item_id) {
    // The item and exclusion tests stand in the ON clause, so categories without a matching row
    // survive with a null, and `IS NULL` sorts them last. With numeric categories 3 and 7 and the
    // item in 7, the keys are (1,3) and (0,7), so 7 wins; with no row, 3 does. An excluded
    // category can still be picked as the fallback.
    ZQ_TRY(
        auto statement,
        connection.prepare("SELECT c.id FROM categories c LEFT JOIN item_categories ic ON "
                           "ic.category_id=c.id AND ic.item_id=?1 AND ic.assignment<>'excluded' "
                           "WHERE c.kind='numeric' ORDER BY ic.category_id IS NULL,c.id LIMIT 1"));
    statement.bind(1, item_id);
    ZQ_TRY(bool found, statement.step());
    if (!found)
        return std::optional<std::int64_t>{};
    ZQ_TRY(std::int64_t id, statement.column_int64(0));
    return std::optional<std::int64_t>{id};
}

// The numeric category whose number the item shows as its value: the first of
// its value rows holding a number, in the order item loading gives them (by
// category name without regard to case). None when no row holds a number or
// that row's category is not numeric.
Result<std::optional<std::int64_t>> shown_value_category(sql::Connection& connection,
                                                         std::int64_t item_id) {
    ZQ_TRY(auto statement,
           connection.prepare("SELECT c.id,c.kind='numeric' FROM item_values v JOIN categories c "
                              "ON c.id=v.category_id WHERE v.item_id=?1 AND v.numeric_value IS "
                              "NOT NULL ORDER BY c.name COLLATE NOCASE LIMIT 1"));
    statement.bind(1, item_id);
    ZQ_TRY(bool found, statement.step());
    if (!found)
        return std::optional<std::int64_t>{};
    ZQ_TRY(bool numeric, statement.column_bool(1));
    // The kind is tested after LIMIT 1, not in WHERE: skipping ahead to a numeric row would name a
    // category other than the one shown.
    if (!numeric)
        return std::optional<std::int64_t>{};
    ZQ_TRY(std::int64_t id, statement.column_int64(0));
    return std::optional<std::int64_t>{id};
}

}  // namespace

// Top-level categories come first, then the rest grouped by parent id. A parent can follow its
// child: with 2 under 7 and 3 under 2, row 3 (parent 2) precedes row 2 (parent 7). Code building a
// tree must not expect parents first.
Result<std::vector<Category>> Document::list_categories() {
    ZQ_TRY(auto statement,
           connection().prepare("SELECT id,name,parent_id,kind,match_text,exclusive FROM "
                                "categories ORDER BY parent_id IS NOT NULL,parent_id,sort_order,"
                                "name COLLATE NOCASE"));
    return collect_rows(statement, category_from_row);
}

// Updates the category when `id` is given, else inserts one, and returns its id either way. The
// checks run before the write, so a refusal changes nothing.
Result<std::int64_t> Document::save_category(std::optional<std::int64_t> id, std::string_view name,
                                             std::optional<std::int64_t> parent_id,
                                             std::string_view kind, std::string_view match_text,
                                             bool exclusive) {
    const std::string_view trimmed_name = trim(name);
    if (trimmed_name.empty())
        return Error("category name cannot be empty");
    if (!is_category_kind_word(kind)) {
        return Error("category kind must be standard, date, or numeric");
    }
    const std::string_view trimmed_match = trim(match_text);
    // `resolve_category` finds a category by name without regard to ASCII case and takes the first
    // row, so two names differing only in case would be ambiguous.
    ZQ_TRY_STATUS(refuse_taken_name(connection(), NamedTable::Categories, trimmed_name, id));

    if (id) {
        // `is_descendant` leaves the category itself out, so this case needs its own test. `id` is
        // set here, so an empty parent never compares equal and a move to the top level passes.
        if (parent_id == id)
            return Error("a category cannot be its own parent");
        ZQ_TRY(std::string stored_kind, stored_category_kind(connection(), *id));
        ZQ_TRY(
            auto has_values_statement,
            connection().prepare("SELECT EXISTS(SELECT 1 FROM item_values WHERE category_id=?1)"));
        has_values_statement.bind(1, *id);
        ZQ_TRY_STATUS(has_values_statement.step_row());
        ZQ_TRY(bool has_values, has_values_statement.column_bool(0));
        // A value sits in the number or the date column according to the kind, so a new kind would
        // strand the stored ones. Edits that keep the kind pass even when values exist.
        if (has_values && stored_kind != kind) {
            return Error("remove the category's values before changing its kind");
        }
        if (parent_id) {
            // With 1 above 2 above 3, moving 1 under 3 is refused because 3 lies below 1.
            ZQ_TRY(bool cycle, is_descendant(connection(), *id, *parent_id));
            if (cycle)
                return Error("category hierarchy would contain a cycle");
        }
        // `sort_order` is left out, so an edited category keeps its position.
        ZQ_TRY(auto update,
               connection().prepare("UPDATE categories SET name=?1,parent_id=?2,kind=?3,"
                                    "match_text=?4,exclusive=?5 WHERE id=?6"));
        update.bind_all(trimmed_name, parent_id, kind, trimmed_match, exclusive, *id);
        ZQ_TRY_STATUS(update.run());
        return *id;
    }

    // The new category goes last, counted over the whole table and not per parent: a highest
    // `sort_order` of 4 gives 5, and an empty table gives 0+1=1.
    ZQ_TRY(auto insert, connection().prepare(
                            "INSERT INTO categories(name,parent_id,kind,match_text,exclusive,"
                            "sort_order) VALUES(?1,?2,?3,?4,?5,(SELECT COALESCE(MAX(sort_order),"
                            "0)+1 FROM categories))"));
    insert.bind_all(trimmed_name, parent_id, kind, trimmed_match, exclusive);
    ZQ_TRY_STATUS(insert.run());
    return connection().last_insert_rowid();
}

// A blank name returns `default_id` without a lookup, so that id is not checked here. An unknown
// name gives an empty optional, not an error, and creates nothing. NOCASE folds ASCII letters
// only.
Result<std::optional<std::int64_t>> Document::resolve_category(std::int64_t default_id,
                                                               std::string_view name) {
    const std::string_view trimmed = trim(name);
    if (trimmed.empty())
        return std::optional<std::int64_t>{default_id};
    ZQ_TRY(auto statement,
           connection().prepare("SELECT id FROM categories WHERE name=?1 COLLATE NOCASE"));
    statement.bind(1, trimmed);
    ZQ_TRY(bool has_row, statement.step());
    if (!has_row)
        return std::optional<std::int64_t>{};
    ZQ_TRY(std::int64_t id, statement.column_int64(0));
    return std::optional<std::int64_t>{id};
}

// Stores a number or a date, or removes the value when neither is given. The stored kind decides
// which is accepted, and passing both is refused.
Status Document::set_category_value(std::int64_t item_id, std::int64_t category_id,
                                    std::optional<double> number,
                                    std::optional<std::string_view> date) {
    ZQ_TRY(std::string kind, stored_category_kind(connection(), category_id));
    const std::string_view numeric_word = as_text(CategoryKind::Numeric);
    const std::string_view date_word = as_text(CategoryKind::Date);
    if (number) {
        if (kind != numeric_word)
            return Error("numeric values require a numeric category");
        if (date)
            return Error("date values require a date category");
        // NaN would sort and aggregate as nothing sensible; infinities are kept.
        if (std::isnan(*number))
            return Error("numeric category value must be a number");
    } else if (date) {
        if (kind != date_word)
            return Error("date values require a date category");
    } else {
        // Only the value goes; the item's rows in `item_categories` stay, so it remains in the
        // category.
        ZQ_TRY(auto remove,
               connection().prepare("DELETE FROM item_values WHERE item_id=?1 AND category_id=?2"));
        remove.bind_all(item_id, category_id);
        return remove.run();
    }

    // `assigned_category_ids` drops a category that has an excluded row, whatever other rows it
    // has, so without this the item would hold a value in a category it does not count in.
    ZQ_TRY(auto lift_exclusion,
           connection().prepare("DELETE FROM item_categories WHERE item_id=?1 AND "
                                "category_id=?2 AND assignment='excluded'"));
    lift_exclusion.bind_all(item_id, category_id);
    ZQ_TRY_STATUS(lift_exclusion.run());

    ZQ_TRY(auto assign, connection().prepare("INSERT OR IGNORE INTO item_categories(item_id,"
                                             "category_id,assignment) VALUES(?1,?2,'explicit')"));
    assign.bind_all(item_id, category_id);
    ZQ_TRY_STATUS(assign.run());

    // The upsert relies on a unique key over item and category: setting 5 and then 7 leaves one
    // row holding 7. Both value columns are overwritten, so no earlier number or date lingers
    // beside the new one.
    ZQ_TRY(auto upsert,
           connection().prepare(
               "INSERT INTO item_values(item_id,category_id,numeric_value,date_value,assignment) "
               "VALUES(?1,?2,?3,?4,'explicit') ON CONFLICT(item_id,category_id) DO UPDATE SET "
               "numeric_value=excluded.numeric_value,date_value=excluded.date_value,"
               "assignment=excluded.assignment"));
    upsert.bind_all(item_id, category_id, number, date);
    ZQ_TRY_STATUS(upsert.run());

    // Stamped after the value is stored, so a failed write above does not mark the item as
    // updated.
    ZQ_TRY(auto touch, connection().prepare("UPDATE items SET updated_at=?1 WHERE id=?2"));
    touch.bind_all(now_rfc3339(), item_id);
    return touch.run();
}

// An empty `number` clears the value. For an item with numbers in Budget and Cost, both numeric,
// the shown one is Budget by name order, so that is the one changed.
Status Document::set_numeric_value(std::int64_t item_id, std::optional<double> number) {
    // The category of the shown value first, so an edit or a clear always changes
    // what the item shows, also with numbers in several numeric categories.
    ZQ_TRY(auto category_id, shown_value_category(connection(), item_id));
    if (!category_id) {
        ZQ_TRY(category_id, default_numeric_category(connection(), item_id));
    }
    // Reached when the document has no numeric category at all; a clear then fails too.
    if (!category_id) {
        return Error("a numeric category is required before setting a numeric value");
    }
    return set_category_value(item_id, *category_id, number, std::nullopt);
}

Result<bool> Document::has_explicit_assignment(std::int64_t item_id, std::int64_t category_id) {
    return query_exists(connection(),
                        "SELECT EXISTS(SELECT 1 FROM item_categories WHERE item_id=?1 AND "
                        "category_id=?2 AND assignment='explicit')",
                        item_id, category_id);
}

Result<bool> Document::has_excluded_assignment(std::int64_t item_id, std::int64_t category_id) {
    return query_exists(connection(),
                        "SELECT EXISTS(SELECT 1 FROM item_categories WHERE item_id=?1 AND "
                        "category_id=?2 AND assignment='excluded')",
                        item_id, category_id);
}

// One excluded row removes the category: non-excluded rows for 4 and 6 plus an excluded row for 4
// give just 6. DISTINCT folds several rows for one category into one id, and the order is
// unspecified.
Result<std::vector<std::int64_t>> Document::assigned_category_ids(std::int64_t item_id) {
    return read_ids(connection(),
                    "SELECT DISTINCT category_id FROM item_categories WHERE item_id=?1 AND "
                    "assignment<>'excluded' AND category_id NOT IN (SELECT category_id FROM "
                    "item_categories WHERE item_id=?1 AND assignment='excluded')",
                    item_id);
}

// Shares no id with `assigned_category_ids` for the same data, since that list leaves out what
// this one returns.
Result<std::vector<std::int64_t>> Document::excluded_category_ids(std::int64_t item_id) {
    return read_ids(connection(),
                    "SELECT category_id FROM item_categories WHERE item_id=?1 AND "
                    "assignment='excluded'",
                    item_id);
}

}  // namespace zq
