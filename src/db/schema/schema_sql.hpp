#pragma once

// The SQL text of the document schema. Every table and column name here is a
// constant: schema statements never take a name from outside the program.

namespace zq::schema {

// Step one of every open: the tables of the first schema, each created only when
// missing. `item_categories` stands in its early form here (two-column key, no
// CHECK); the version-5 rebuild gives it its present form. The index on
// `items(sort_order)` lets a new item find the largest sort order without
// reading every row; a file that has it is still an ordinary document to any
// version of the program, which creates or ignores it alike.
inline constexpr const char* kBaseTables = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS items (
    id INTEGER PRIMARY KEY,
    text TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    priority INTEGER NOT NULL DEFAULT 3 CHECK(priority BETWEEN 1 AND 5),
    when_at TEXT,
    done_at TEXT,
    alarm_at TEXT,
    numeric_value REAL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0,
    discarded INTEGER NOT NULL DEFAULT 0 CHECK(discarded IN (0,1))
);
CREATE TABLE IF NOT EXISTS categories (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    parent_id INTEGER REFERENCES categories(id) ON DELETE SET NULL,
    kind TEXT NOT NULL DEFAULT 'standard',
    match_text TEXT NOT NULL DEFAULT '',
    exclusive INTEGER NOT NULL DEFAULT 0 CHECK(exclusive IN (0,1)),
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS item_categories (
    item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    assignment TEXT NOT NULL DEFAULT 'explicit',
    PRIMARY KEY (item_id, category_id)
);
CREATE TABLE IF NOT EXISTS dependencies (
    item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    prerequisite_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    PRIMARY KEY (item_id, prerequisite_id),
    CHECK(item_id <> prerequisite_id)
);
CREATE TABLE IF NOT EXISTS views (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    kind TEXT NOT NULL DEFAULT 'list',
    filter_value TEXT NOT NULL DEFAULT '',
    sort_key TEXT NOT NULL DEFAULT 'manual',
    show_done INTEGER NOT NULL DEFAULT 1,
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_items_when ON items(when_at);
CREATE INDEX IF NOT EXISTS idx_items_done ON items(done_at);
CREATE INDEX IF NOT EXISTS idx_item_categories_category ON item_categories(category_id);
CREATE INDEX IF NOT EXISTS idx_items_sort_order ON items(sort_order);
CREATE INDEX IF NOT EXISTS idx_items_open_alarms ON items(alarm_at)
    WHERE discarded=0 AND done_at IS NULL AND alarm_at IS NOT NULL;
)sql";

inline constexpr const char* kAddViewFilterExpr =
    "ALTER TABLE views ADD COLUMN filter_expr TEXT NOT NULL DEFAULT '';";

// The tables of views and rules; `view_columns` in its early seven-column form.
inline constexpr const char* kViewTables = R"sql(
CREATE TABLE IF NOT EXISTS view_columns (
    id INTEGER PRIMARY KEY,
    view_id INTEGER NOT NULL REFERENCES views(id) ON DELETE CASCADE,
    field TEXT NOT NULL,
    heading TEXT NOT NULL,
    width INTEGER NOT NULL DEFAULT 20,
    aggregate TEXT NOT NULL DEFAULT 'none',
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS view_sections (
    id INTEGER PRIMARY KEY,
    view_id INTEGER NOT NULL REFERENCES views(id) ON DELETE CASCADE,
    heading TEXT NOT NULL,
    filter_expr TEXT NOT NULL DEFAULT '',
    collapsed INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS category_rules (
    id INTEGER PRIMARY KEY,
    category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    condition_expr TEXT NOT NULL,
    action_kind TEXT NOT NULL,
    action_value TEXT NOT NULL DEFAULT '',
    enabled INTEGER NOT NULL DEFAULT 1,
    sort_order INTEGER NOT NULL DEFAULT 0
);
)sql";

inline constexpr const char* kAddItemRecurrence =
    "ALTER TABLE items ADD COLUMN recurrence TEXT NOT NULL DEFAULT '';";

inline constexpr const char* kMacroTables = R"sql(
CREATE TABLE IF NOT EXISTS macros (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    source TEXT NOT NULL,
    key_binding TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS macro_variables (
    name TEXT PRIMARY KEY COLLATE NOCASE,
    value TEXT NOT NULL
);
)sql";

// Version 5: assignments gain a kind in their key, and the tables of values,
// one-shot rule actions and rule conflicts appear.
inline constexpr const char* kAssignmentRebuild = R"sql(
ALTER TABLE item_categories RENAME TO old_item_categories;
CREATE TABLE item_categories (
    item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    assignment TEXT NOT NULL
        CHECK(assignment IN ('explicit','automatic','conditional','excluded')),
    PRIMARY KEY (item_id, category_id, assignment)
);
INSERT INTO item_categories(item_id, category_id, assignment)
    SELECT item_id, category_id, assignment FROM old_item_categories;
DROP TABLE old_item_categories;
CREATE INDEX idx_item_categories_category ON item_categories(category_id);
CREATE TABLE item_values (
    item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    numeric_value REAL,
    date_value TEXT,
    assignment TEXT NOT NULL DEFAULT 'explicit'
        CHECK(assignment IN ('explicit','automatic','conditional')),
    PRIMARY KEY (item_id, category_id),
    CHECK((numeric_value IS NULL) OR (date_value IS NULL))
);
CREATE TABLE rule_action_runs (
    rule_id INTEGER NOT NULL REFERENCES category_rules(id) ON DELETE CASCADE,
    item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    PRIMARY KEY (rule_id, item_id)
);
CREATE TABLE rule_conflicts (
    item_id INTEGER PRIMARY KEY REFERENCES items(id) ON DELETE CASCADE,
    message TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
)sql";

struct AddedColumn {
    const char* name;
    const char* alter_statement;
};

// The columns that version 5 adds to `view_columns`, in the order they are added.
inline constexpr AddedColumn kVersion5ViewColumns[] = {
    {"category_id",
     "ALTER TABLE view_columns ADD COLUMN category_id INTEGER "
     "REFERENCES categories(id) ON DELETE SET NULL;"},
    {"number_label", "ALTER TABLE view_columns ADD COLUMN number_label TEXT NOT NULL DEFAULT '';"},
    {"decimals", "ALTER TABLE view_columns ADD COLUMN decimals INTEGER NOT NULL DEFAULT 2;"},
    {"decimal_separator",
     "ALTER TABLE view_columns ADD COLUMN decimal_separator TEXT NOT NULL DEFAULT '.';"},
    {"thousands_separator",
     "ALTER TABLE view_columns ADD COLUMN thousands_separator TEXT NOT NULL DEFAULT 'comma';"},
    {"negative_style",
     "ALTER TABLE view_columns ADD COLUMN negative_style TEXT NOT NULL DEFAULT 'minus';"},
    {"percent_total",
     "ALTER TABLE view_columns ADD COLUMN percent_total INTEGER NOT NULL DEFAULT 0;"},
    {"alignment", "ALTER TABLE view_columns ADD COLUMN alignment TEXT NOT NULL DEFAULT 'left';"},
};

// The lowest-id numeric category, or NULL when there is none.
#define ZQ_LOWEST_NUMERIC_CATEGORY \
    "(SELECT id FROM categories WHERE kind = 'numeric' ORDER BY id LIMIT 1)"

// Data steps of version 5 that come before the "Numeric Value" category: value
// columns become numeric columns, and a "Value" category appears for items that
// hold numbers when no numeric category and no category of that name exist.
inline constexpr const char* kValueColumnsToNumeric =
    "UPDATE view_columns SET field = 'numeric', category_id = " ZQ_LOWEST_NUMERIC_CATEGORY
    " WHERE field = 'value';";

inline constexpr const char* kInsertValueCategory = R"sql(
INSERT INTO categories(name, kind, sort_order)
SELECT 'Value', 'numeric', (SELECT COALESCE(MAX(sort_order), 0) + 1 FROM categories)
WHERE EXISTS (SELECT 1 FROM items WHERE numeric_value IS NOT NULL)
  AND NOT EXISTS (SELECT 1 FROM categories WHERE kind = 'numeric')
  AND NOT EXISTS (SELECT 1 FROM categories WHERE name = 'Value' COLLATE NOCASE);
)sql";

inline constexpr const char* kNeedsNumericCategory = R"sql(
SELECT EXISTS (SELECT 1 FROM items WHERE numeric_value IS NOT NULL)
   AND NOT EXISTS (SELECT 1 FROM categories WHERE kind = 'numeric');
)sql";

inline constexpr const char* kCategoryNameTaken =
    "SELECT EXISTS (SELECT 1 FROM categories WHERE name = ?1 COLLATE NOCASE);";

inline constexpr const char* kInsertNumericCategory = R"sql(
INSERT INTO categories(name, kind, sort_order)
SELECT ?1, 'numeric', (SELECT COALESCE(MAX(sort_order), 0) + 1 FROM categories);
)sql";

// The data steps after the "Numeric Value" category: bind numeric columns, move
// the items' own numbers into values, assign those categories, retire empty
// assign rules and mark actions as done for the items already in their category.
inline constexpr const char* kMoveItemNumbers =
    "UPDATE view_columns SET category_id = " ZQ_LOWEST_NUMERIC_CATEGORY
    " WHERE field = 'numeric' AND category_id IS NULL;\n"
    "INSERT OR IGNORE INTO item_values(item_id, category_id, numeric_value, assignment)\n"
    "SELECT i.id,\n"
    "       COALESCE((SELECT ic.category_id FROM item_categories ic\n"
    "                 JOIN categories c ON c.id = ic.category_id\n"
    "                 WHERE ic.item_id = i.id AND c.kind = 'numeric'\n"
    "                   AND ic.assignment <> 'excluded'\n"
    "                 LIMIT 1),\n"
    "                " ZQ_LOWEST_NUMERIC_CATEGORY "),\n"
    "       i.numeric_value, 'explicit'\n"
    "FROM items i\n"
    "WHERE i.numeric_value IS NOT NULL\n"
    "  AND EXISTS (SELECT 1 FROM categories WHERE kind = 'numeric');\n"
    R"sql(
INSERT OR IGNORE INTO item_categories(item_id, category_id, assignment)
    SELECT item_id, category_id, 'explicit' FROM item_values;
UPDATE items SET numeric_value = NULL
    WHERE id IN (SELECT item_id FROM item_values);
UPDATE category_rules SET action_kind = 'none'
    WHERE action_kind = 'assign' AND TRIM(action_value) = '';
INSERT OR IGNORE INTO rule_action_runs(rule_id, item_id)
    SELECT r.id, ic.item_id
    FROM category_rules r
    JOIN item_categories ic ON ic.category_id = r.category_id AND ic.assignment <> 'excluded'
    WHERE r.action_kind <> 'none'
      AND NOT EXISTS (SELECT 1 FROM item_categories ex
                      WHERE ex.item_id = ic.item_id AND ex.category_id = r.category_id
                        AND ex.assignment = 'excluded');
)sql";

#undef ZQ_LOWEST_NUMERIC_CATEGORY

}  // namespace zq::schema
