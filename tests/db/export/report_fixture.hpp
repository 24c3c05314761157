/*
 * Builds the records that the writer tests compare against fixed texts, through small helpers for
 * categories, values, items and columns. Items and view are tied together by names and ids: the
 * Hours column finds its numbers through the category "Hours", and the section filters name the
 * categories Work and Home. A change to a text, number or date here changes the expected output of
 * several tests.
 */
#pragma once

// A small view with sections, aggregates and a percentage column, and items
// that exercise escaping, shared by the report and calendar writer tests.

#include <string>
#include <vector>

#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/rfc3339.hpp"

namespace zq::report_fixture {

inline Category category(std::int64_t id, std::string name, CategoryKind kind) {
    Category c;
    c.id = id;
    c.name = std::move(name);
    c.kind = kind;
    return c;
}

// The ids are given by hand and must differ from each other and from those that other fixtures
// add, such as 8 for "Due".
inline const Category kHours = category(1, "Hours", CategoryKind::Numeric);
inline const Category kHome = category(2, "Home", CategoryKind::Standard);
inline const Category kWork = category(3, "Work", CategoryKind::Standard);

inline ItemValue hours(double number) {
    ItemValue value;
    // Id and name are copied from kHours, so the value and the category it belongs to cannot drift
    // apart.
    value.category_id = kHours.id;
    value.category_name = kHours.name;
    value.kind = CategoryKind::Numeric;
    value.numeric = number;
    value.assignment = "explicit";
    return value;
}

inline Item item(std::int64_t id, std::string text, std::int64_t priority) {
    Item it;
    it.id = id;
    it.text = std::move(text);
    it.priority = priority;
    // A fixed time keeps the items equal from run to run.
    it.created_at = "2026-01-01T10:00:00+01:00";
    it.updated_at = it.created_at;
    return it;
}

// 1 and 2 are Work items with hours 2 and 6; 3 is a Home item whose Hours
// assignment is excluded (its value no longer counts); 4 is in no section.
inline std::vector<Item> items() {
    Item first = item(1, "Write \"report\"", 1);
    first.note = "line one\nline two";
    first.categories = {kHours, kWork};
    first.values = {hours(2)};
    first.when = "2026-01-05T09:00:00+02:00";
    first.recurrence = "Every 2 Weeks";

    Item second = item(2, "Caf\u00e9 \u2014 \u65e5\u672c <b>", 3);
    second.categories = {kHours, kWork};
    second.values = {hours(6)};

    Item third = item(3, "Fix | pipe, now; ok", 5);
    third.note = "a \"quoted\" note";
    third.categories = {kHome};
    // The value stays although kHours is not among the categories. The Markdown report leaves its
    // cell blank, but the JSON writer still puts out 4.
    third.values = {hours(4)};
    third.done = "2026-01-03T18:30:15.5+01:00";

    Item fourth = item(4, "Orphan", 2);
    return {first, second, third, fourth};
}

inline ViewColumn column(std::string field, std::string heading, std::uint16_t width,
                         std::string alignment) {
    ViewColumn c;
    c.field = std::move(field);
    c.heading = std::move(heading);
    c.width = width;
    c.alignment = std::move(alignment);
    return c;
}

inline View view() {
    View v;
    v.id = 7;
    v.name = "Plans & <Hours>";
    v.kind = ViewKind::List;
    v.sort_key = "manual";
    // The quotes and the pipe show where a writer escapes: Markdown has to write \| here, and the
    // plain filter text keeps the pipe.
    v.filter_expr = "not text=\"x|y\"";

    ViewColumn items_column = column("item", "Items", 30, "left");
    ViewColumn hours_column = column("numeric", "Hours", 12, "right");
    // The column refers to its category by name, so this must stay equal to the name of kHours.
    hours_column.category = "Hours";
    hours_column.aggregate = Aggregate::Sum;
    hours_column.number_label = "h";
    hours_column.decimals = 1;
    // Makes report_columns add a fifth column, "Hours %", right after this one.
    hours_column.percent_total = true;
    ViewColumn priority_column = column("priority", "P", 5, "center");
    // The number of decimals is left at its default, and the average is printed with two, as in
    // 2.00.
    priority_column.aggregate = Aggregate::Avg;
    // A stored word outside left, center and right.
    ViewColumn note_column = column("note", "Note", 20, "justify\"");
    v.columns = {items_column, hours_column, priority_column, note_column};

    // The third filter does not parse, so its section has a heading and no rows.
    v.sections = {
        ViewSection{1, "Work", "category=Work", false},
        ViewSection{2, "Home | <misc>", "category=Home", true},
        ViewSection{3, "Broken", "((", false},
    };
    return v;
}

// 08:30:00.250 UTC, given as Berlin time.
inline OffsetDateTime now() {
    // The literal is valid, so the result can be dereferenced unchecked. Its offset is not zero,
    // which makes the tests show the conversion to UTC.
    return *parse_rfc3339("2026-01-05T09:30:00.25+01:00");
}

}  // namespace zq::report_fixture
