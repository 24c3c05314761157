/*
 * Loads, saves, deletes and reorders the saved views, each with its columns and sections in tables
 * of their own. Saving checks the texts it is given first, then writes the view row and replaces
 * all its columns and sections in one write transaction. List positions are stored as sort_order,
 * and loading sorts by it, so the order of the vectors survives a round trip. Columns refer to
 * categories by name in memory and by id in the database; the helpers here translate both ways.
 */
#include <algorithm>
#include <array>

#include "db/column_reference.hpp"
#include "db/document.hpp"
#include "db/taken_name.hpp"
#include "db/view_rows.hpp"
#include "db/view_specs.hpp"
#include "filter/filter_parser.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// The sort keys that stand for themselves. Any other key must parse as a column reference, which
// names a category and the kind it must have.
constexpr std::array<std::string_view, 5> kPlainSortKeys{"when", "done", "manual", "updated",
                                                         "priority"};

bool is_view_kind_word(std::string_view kind) {
    return std::find(kViewKindWords.begin(), kViewKindWords.end(), kind) != kViewKindWords.end();
}

bool is_sort_key(std::string_view sort_key) {
    return std::find(kPlainSortKeys.begin(), kPlainSortKeys.end(), sort_key) !=
               kPlainSortKeys.end() ||
           parse_column_reference(sort_key).has_value();
}

// The LEFT JOIN keeps columns that have no category; an inner join would drop them. The select
// list must stay in the order read_view_column_row reads it. A view without stored column rows
// gets the standard columns, so callers need no case for that.
Result<std::vector<ViewColumn>> load_view_columns(sql::Connection& connection,
                                                  std::int64_t view_id) {
    ZQ_TRY(auto statement,
           connection.prepare(
               "SELECT vc.field,c.name,vc.heading,vc.width,vc.aggregate,vc.number_label,"
               "vc.decimals,vc.decimal_separator,vc.thousands_separator,vc.negative_style,"
               "vc.percent_total,vc.alignment FROM view_columns vc LEFT JOIN categories c ON "
               "c.id=vc.category_id WHERE vc.view_id=?1 ORDER BY vc.sort_order,vc.id"));
    statement.bind(1, view_id);
    std::vector<ViewColumn> columns;
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY(auto column, read_view_column_row(statement));
        columns.push_back(std::move(column));
    }
    if (columns.empty()) return standard_view_columns();
    return columns;
}

// Unlike the columns, sections have no standard set: a view without section rows gives an empty
// vector.
Result<std::vector<ViewSection>> load_view_sections(sql::Connection& connection,
                                                    std::int64_t view_id) {
    ZQ_TRY(auto statement,
           connection.prepare("SELECT id,heading,filter_expr,collapsed FROM view_sections "
                              "WHERE view_id=?1 ORDER BY sort_order,id"));
    statement.bind(1, view_id);
    std::vector<ViewSection> sections;
    for (;;) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) break;
        ZQ_TRY(auto section, read_view_section_row(statement));
        sections.push_back(std::move(section));
    }
    return sections;
}

// The sort key names a category value: that category must exist with the kind
// the key asks for.
Status check_sort_category(sql::Connection& connection, const ColumnReference& reference) {
    // The lookup sits in a lambda so that its failures, a name without a row among them, leave
    // through one place and get the sort category's name as context. Names match without regard to
    // ASCII case.
    auto kind = [&]() -> Result<std::string> {
        ZQ_TRY(auto statement,
               connection.prepare("SELECT kind FROM categories WHERE name=?1 COLLATE NOCASE"));
        statement.bind(1, reference.category);
        ZQ_TRY_STATUS(statement.step_row());
        return statement.column_text(0);
    }();
    if (!kind) {
        return std::move(kind).error().context(
            fmt::format("sort category {} does not exist", reference.category));
    }
    // Existing is not enough: a key that asks for a numeric category is refused when the category
    // of that name is a date one. The kinds are compared exactly.
    if (*kind != reference.kind) {
        return Error::format("sort category {} is {}, not {}", reference.category, *kind,
                             reference.kind);
    }
    return success();
}

// The id of a column's category, checked against the column's field.
Result<std::optional<std::int64_t>> column_category_id(sql::Connection& connection,
                                                       const ViewColumn& column) {
    // A column without a category is valid; the empty optional ends up as NULL in category_id,
    // which the LEFT JOIN on loading turns back into no category.
    if (!column.category) return std::optional<std::int64_t>{};
    auto id = [&]() -> Result<std::int64_t> {
        ZQ_TRY(auto statement,
               connection.prepare("SELECT id FROM categories WHERE name=?1 COLLATE NOCASE"));
        statement.bind(1, *column.category);
        ZQ_TRY_STATUS(statement.step_row());
        return statement.column_int64(0);
    }();
    if (!id) {
        return std::move(id).error().context(
            fmt::format("view column category {} does not exist", *column.category));
    }
    ZQ_TRY(auto statement, connection.prepare("SELECT kind FROM categories WHERE id=?1"));
    statement.bind(1, *id);
    ZQ_TRY_STATUS(statement.step_row());
    ZQ_TRY(std::string kind, statement.column_text(0));
    // Only the date and numeric fields demand a category of their own kind. A column with another
    // field accepts a category of any kind, as long as it exists.
    if ((column.field == "date" || column.field == "numeric") && kind != column.field) {
        return Error::format("{} column category {} is {}, not {}", column.field, *column.category,
                             kind, column.field);
    }
    return std::optional<std::int64_t>{*id};
}

// Replaces the whole set: the old rows go first, then each column is written with its index as
// sort_order. Call it inside a write transaction, as save_view does, because a category can still
// be refused at a later column, when the old rows are gone and some new ones are written. The
// rollback then restores the old set.
Status store_view_columns(sql::Connection& connection, std::int64_t view_id,
                          const std::vector<ViewColumn>& columns) {
    {
        ZQ_TRY(auto clear, connection.prepare("DELETE FROM view_columns WHERE view_id=?1"));
        ZQ_TRY_STATUS(clear.bind(1, view_id).run());
    }
    for (std::size_t position = 0; position < columns.size(); ++position) {
        const ViewColumn& column = columns[position];
        ZQ_TRY(auto category_id, column_category_id(connection, column));
        ZQ_TRY(auto insert,
               connection.prepare(
                   "INSERT INTO view_columns(view_id,field,category_id,heading,width,aggregate,"
                   "number_label,decimals,decimal_separator,thousands_separator,negative_style,"
                   "percent_total,alignment,sort_order) "
                   "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)"));
        insert.bind_all(view_id, column.field, category_id, column.heading,
                        static_cast<std::int64_t>(column.width), as_text(column.aggregate),
                        column.number_label, static_cast<std::int64_t>(column.decimals),
                        column.decimal_separator, column.thousands_separator, column.negative_style,
                        column.percent_total, column.alignment,
                        static_cast<std::int64_t>(position));
        ZQ_TRY_STATUS(insert.run());
    }
    return success();
}

// Works like store_view_columns and needs the caller's transaction for the same reason. Sections
// refer to no category, so only the database can fail here.
Status store_view_sections(sql::Connection& connection, std::int64_t view_id,
                           const std::vector<ViewSection>& sections) {
    {
        ZQ_TRY(auto clear, connection.prepare("DELETE FROM view_sections WHERE view_id=?1"));
        ZQ_TRY_STATUS(clear.bind(1, view_id).run());
    }
    for (std::size_t position = 0; position < sections.size(); ++position) {
        const ViewSection& section = sections[position];
        ZQ_TRY(auto insert, connection.prepare("INSERT INTO view_sections(view_id,heading,"
                                               "filter_expr,collapsed,sort_order) "
                                               "VALUES(?1,?2,?3,?4,?5)"));
        insert.bind_all(view_id, section.heading, section.filter_expr, section.collapsed,
                        static_cast<std::int64_t>(position));
        ZQ_TRY_STATUS(insert.run());
    }
    return success();
}

// p + delta within 0..count-1, without overflowing for any delta.
std::size_t clamped_target(std::size_t position, std::int64_t delta, std::size_t count) {
    // The position must lie inside the list, so count is at least 1 and last is not negative.
    auto last = static_cast<std::int64_t>(count) - 1;
    auto from = static_cast<std::int64_t>(position);
    // Comparing delta with the room that is left avoids adding a huge delta. With position 1 of 4,
    // last is 3 and the room is 2, so a delta of 10 gives 3, while a delta of 1 gives 2.
    if (delta >= 0) return static_cast<std::size_t>(delta >= last - from ? last : from + delta);
    // The same towards the front: from position 2, a delta of -5 is at most -2 and gives 0, while
    // -1 gives 1.
    return static_cast<std::size_t>(delta <= -from ? 0 : from + delta);
}

}  // namespace

// Views that share a sort_order are ordered by name. move_view counts its positions in this very
// order.
Result<std::vector<View>> Document::load_views() {
    std::vector<View> views;
    {
        ZQ_TRY(auto statement,
               connection_.prepare("SELECT id,name,kind,filter_value,sort_key,show_done,"
                                   "filter_expr FROM views ORDER BY sort_order,name"));
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) break;
            ZQ_TRY(auto view, read_view_row(statement));
            views.push_back(std::move(view));
        }
    }
    // The columns and sections are read only after the view statement has gone out of scope, with
    // two queries for each view. One failure fails the whole load.
    for (View& view : views) {
        ZQ_TRY(view.columns, load_view_columns(connection_, view.id));
        ZQ_TRY(view.sections, load_view_sections(connection_, view.id));
    }
    return views;
}

// Updates the view when an id is given and inserts a new one otherwise; either way the view's id
// is returned. The name, filter value and filter are stored trimmed, while kind and sort key must
// match exactly as given. The checks up to the transaction only read, so input they refuse changes
// nothing.
Result<std::int64_t> Document::save_view(std::optional<std::int64_t> id, std::string_view name,
                                         std::string_view kind, std::string_view filter_value,
                                         std::string_view sort_key, bool show_done,
                                         std::string_view filter_expr,
                                         std::string_view columns_text,
                                         std::string_view sections_text) {
    std::string_view trimmed_name = trim(name);
    if (trimmed_name.empty()) return Error("view name cannot be empty");
    if (!is_view_kind_word(kind)) return Error("unsupported view kind");
    if (!is_sort_key(sort_key)) return Error("unsupported view sort key");
    std::string_view trimmed_filter = trim(filter_expr);
    if (auto parsed = parse_filter(trimmed_filter); !parsed) {
        return std::move(parsed).error().context("invalid view filter");
    }
    ZQ_TRY(auto columns, parse_view_columns(columns_text));
    ZQ_TRY(auto sections, parse_view_sections(sections_text));
    if (auto reference = parse_column_reference(sort_key)) {
        ZQ_TRY_STATUS(check_sort_category(connection_, *reference));
    }

    // The name check shares the transaction with the write it guards. An error returned from the
    // lambda, even from the last section, undoes the view row too.
    return sql::with_write_transaction(connection_, [&]() -> Result<std::int64_t> {
        ZQ_TRY_STATUS(refuse_taken_name(connection_, NamedTable::Views, trimmed_name, id));
        std::int64_t view_id = 0;
        if (id) {
            ZQ_TRY(auto update,
                   connection_.prepare("UPDATE views SET name=?1,kind=?2,filter_value=?3,"
                                       "sort_key=?4,show_done=?5,filter_expr=?6 WHERE id=?7"));
            update.bind_all(trimmed_name, kind, trim(filter_value), sort_key, show_done,
                            trimmed_filter, *id);
            ZQ_TRY_STATUS(update.run());
            view_id = *id;
        } else {
            // A new view goes to the end: with a highest sort_order of 4 it gets 5, and the first
            // view of an empty table gets 1. An update leaves sort_order alone.
            ZQ_TRY(auto insert,
                   connection_.prepare(
                       "INSERT INTO views(name,kind,filter_value,sort_key,show_done,sort_order,"
                       "filter_expr) VALUES(?1,?2,?3,?4,?5,(SELECT COALESCE(MAX(sort_order),0)+1 "
                       "FROM views),?6)"));
            insert.bind_all(trimmed_name, kind, trim(filter_value), sort_key, show_done,
                            trimmed_filter);
            ZQ_TRY_STATUS(insert.run());
            // Must be read before the columns and sections are stored, since their inserts change
            // the last rowid.
            view_id = connection_.last_insert_rowid();
        }
        ZQ_TRY_STATUS(store_view_columns(connection_, view_id, columns));
        ZQ_TRY_STATUS(store_view_sections(connection_, view_id, sections));
        return view_id;
    });
}

// Keeps at least one view in the document. The count comes before the id is looked at, so with a
// single view left the call fails for any id.
Status Document::delete_view(std::int64_t id) {
    {
        ZQ_TRY(auto count, connection_.prepare("SELECT COUNT(*) FROM views"));
        ZQ_TRY_STATUS(count.step_row());
        ZQ_TRY(std::int64_t views, count.column_int64(0));
        if (views < 2) return Error("the last view cannot be deleted");
    }
    ZQ_TRY(auto statement, connection_.prepare("DELETE FROM views WHERE id=?1"));
    return statement.bind(1, id).run();
}

// Moves a view by delta places, towards the end when positive, stopping at either end. An unknown
// id, or a view already at the end it is pushed towards, succeeds without a write.
Status Document::move_view(std::int64_t id, std::int64_t delta) {
    ZQ_TRY(auto views, load_views());
    auto found =
        std::find_if(views.begin(), views.end(), [&](const View& view) { return view.id == id; });
    if (found == views.end()) return success();
    auto position = static_cast<std::size_t>(found - views.begin());
    std::size_t target = clamped_target(position, delta, views.size());
    if (target == position) return success();
    // The two list positions become the two views' sort_order values.
    auto write_order = [&](std::int64_t view_id, std::size_t order) -> Status {
        ZQ_TRY(auto statement, connection_.prepare("UPDATE views SET sort_order=?1 WHERE id=?2"));
        return statement.bind_all(static_cast<std::int64_t>(order), view_id).run();
    };
    // The list was loaded before this write, so views[target] below is still the view that held
    // the target place, and it takes the place the moved view left.
    ZQ_TRY_STATUS(write_order(id, target));
    return write_order(views[target].id, position);
}

}  // namespace zq
