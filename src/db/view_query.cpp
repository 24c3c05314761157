#include "db/view_query.hpp"

#include <algorithm>
#include <limits>

#include "db/item_rows.hpp"
#include "filter/filter_eval.hpp"
#include "util/numbers.hpp"
#include "util/rfc3339.hpp"

namespace zq {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// A bound must be writable as RFC 3339 text: its local date lies in the years
// 0000-9999. The instant is checked against those years with a day to spare
// either side (the zone offset is less than a day), then the local year itself.
const std::int64_t kEarliestSecond =
    std::chrono::sys_seconds{date::sys_days{date::year{kFirstStoredYear} / 1 / 1}}
        .time_since_epoch()
        .count() -
    kSecondsPerDay;
const std::int64_t kLatestSecond =
    std::chrono::sys_seconds{date::sys_days{date::year{kLastStoredYear + 1} / 1 / 1}}
        .time_since_epoch()
        .count() +
    kSecondsPerDay;

// Tests the local year, not the instant. Shortly before midnight UTC on the last 31 December, a
// zone ahead of UTC is already in the next year; the spare day in kLatestSecond lets that instant
// through and this test stops it.
bool within_stored_years(const OffsetDateTime& time) {
    auto year = static_cast<int>(
        date::year_month_day{date::floor<date::days>(time.local)}.year());
    return year >= kFirstStoredYear && year <= kLastStoredYear;
}

// An unknown sort key gets the manual order at the end. The clauses are literals, so the key
// itself never enters the SQL.
std::string_view order_clause(std::string_view sort_key) {
    // IS NULL yields 0 or 1, so dated items come first and undated ones last.
    if (sort_key == "when") return " ORDER BY i.when_at IS NULL,i.when_at,i.priority,i.sort_order";
    if (sort_key == "done") return " ORDER BY i.done_at DESC,i.sort_order";
    if (sort_key == "updated") return " ORDER BY i.updated_at DESC";
    if (sort_key == "priority") return " ORDER BY i.priority,i.when_at IS NULL,i.when_at";
    return " ORDER BY i.sort_order,i.id";
}

}  // namespace

// A negative count is passed on as it is and moves the bound the other way.
std::int64_t view_day_count(const View& view) {
    if (auto days = parse_i64(view.filter_value)) return *days;
    return view.kind == ViewKind::Done ? 14 : 30;
}

std::optional<std::string> day_window_bound(SysTime now, std::int64_t days, bool backwards) {
    // Whole seconds and the fraction apart, so that no step can overflow.
    auto since_epoch = now.time_since_epoch();
    // Floor rounds down, so the fraction is never negative: 1.25 seconds before the epoch becomes
    // -2 and 0.75.
    auto whole = std::chrono::floor<std::chrono::seconds>(since_epoch);
    auto fraction = since_epoch - whole;
    std::int64_t shift = 0;
    std::int64_t second = 0;
    // The tests run left to right, so shift is ready before it is added. Fourteen days backwards
    // give -1,209,600 seconds; a count of 10^15 days already overflows the multiplication and
    // yields no bound.
    if (__builtin_mul_overflow(days, backwards ? -kSecondsPerDay : kSecondsPerDay, &shift) ||
        __builtin_add_overflow(whole.count(), shift, &second) || second < kEarliestSecond ||
        second > kLatestSecond) {
        return std::nullopt;
    }
    auto bound = to_local(SysTime{std::chrono::seconds{second} + fraction});
    if (!within_stored_years(bound)) return std::nullopt;
    return format_rfc3339(bound);
}

namespace {

// With `range`, its bounds go into the text as numbers (they are integers of
// this program's own), since the assignments' subqueries, which come before
// the other parameters, are narrowed by them too.
ViewItemStatement build_statement(const View& view, std::string_view search, SysTime now,
                                  std::optional<std::string> only_ids, const IdRange* range) {
    const std::string between =
        range ? fmt::format(" BETWEEN {} AND {}", range->first_id, range->last_id) : "";
    ViewItemStatement statement;
    std::string& sql = statement.sql;
    sql =
        "SELECT DISTINCT i.id,i.text,i.note,i.priority,i.when_at,i.done_at,i.alarm_at,"
        "i.numeric_value,i.created_at,i.updated_at,i.discarded,i.recurrence";
    // The item's id decides every other column, so DISTINCT keeps the same rows.
    if (range) sql += ",i.sort_order";
    sql += " FROM items i";
    const bool open_only = view.kind != ViewKind::Done && !view.show_done;
    // A category view of open items lists in an order that ties nothing (see
    // below), so its items are those with an assignment to the category: the
    // statement then reads each item once, in id order, with no join to make
    // distinct. A view that shows done items keeps the join, whose order of
    // equal sort keys is its own.
    const bool category_join = view.kind == ViewKind::Category && !open_only;
    if (category_join) {
        sql += " JOIN item_categories ic ON ic.item_id=i.id AND ic.assignment<>'excluded'";
        if (range) sql += " AND ic.item_id" + between;
    }
    sql += view.kind == ViewKind::Trash ? " WHERE i.discarded=1" : " WHERE i.discarded=0";
    switch (view.kind) {
        case ViewKind::Category: {
            // A narrowed listing looks up the assignments of its few items. A
            // part of a listing read by id reads the assignments of its own
            // range of ids (the unary plus keeps SQLite on the assignments'
            // key, which leads with the item). Reading the category's
            // assignments whole would cost each as much as the whole listing
            // (a fifth of a second at a million items, on every change in the
            // view).
            const bool look_up = only_ids && !category_join;
            if (category_join) {
                sql += " AND ic.category_id IN (";
            } else if (look_up) {
                sql += " AND EXISTS(SELECT 1 FROM item_categories ic WHERE ic.item_id=i.id AND "
                       "ic.assignment<>'excluded' AND ic.category_id IN (";
            } else if (range) {
                sql += " AND i.id IN (SELECT ic.item_id FROM item_categories ic WHERE ic.item_id" +
                       between + " AND ic.assignment<>'excluded' AND +ic.category_id IN (";
            } else {
                sql += " AND i.id IN (SELECT ic.item_id FROM item_categories ic WHERE "
                       "ic.assignment<>'excluded' AND ic.category_id IN (";
            }
            // UNION, not UNION ALL: a loop in the parent chain must end.
            sql +=
                "WITH RECURSIVE descendants(id) AS (SELECT id FROM "
                "categories WHERE name=? UNION SELECT c.id FROM categories c JOIN descendants d "
                "ON c.parent_id=d.id) SELECT id FROM descendants)";
            if (!category_join) sql += ")";
            // A whole listing of open items (or a part of one) reads the
            // category's exclusions once, where the correlated form looks them
            // up for every item; an item id is never NULL, so the rows are the
            // same. A narrowed listing keeps the look-ups of its few items, and
            // the join keeps the plan that gives its ties their order.
            sql += !category_join && !look_up
                       ? " AND i.id NOT IN (SELECT ex.item_id FROM item_categories ex JOIN "
                         "categories ec ON ec.id=ex.category_id WHERE ex.assignment='excluded' "
                         "AND ec.name=?)"
                       : " AND NOT EXISTS(SELECT 1 FROM "
                         "item_categories ex JOIN categories ec ON ec.id=ex.category_id WHERE "
                         "ex.item_id=i.id AND ex.assignment='excluded' AND ec.name=?)";
            statement.parameters.push_back(view.filter_value);
            statement.parameters.push_back(view.filter_value);
            break;
        }
        case ViewKind::Upcoming:
        case ViewKind::Datebook:
            sql += " AND i.when_at IS NOT NULL";
            // A bound past the representable years leaves the window open there.
            if (auto bound = day_window_bound(now, view_day_count(view), false)) {
                sql += " AND i.when_at <= ?";
                statement.parameters.push_back(std::move(*bound));
            }
            break;
        case ViewKind::Done:
            sql += " AND i.done_at IS NOT NULL";
            if (auto bound = day_window_bound(now, view_day_count(view), true)) {
                sql += " AND i.done_at >= ?";
                statement.parameters.push_back(std::move(*bound));
            }
            break;
        case ViewKind::List:
        case ViewKind::Trash:
            break;
    }
    // Where the category's assignments or the window of when dates narrow the
    // rows, the unary plus keeps SQLite from driving the statement by the done
    // index, which reads every open item. The rows are the same.
    const bool narrowed_elsewhere = view.kind == ViewKind::Category ||
                                    view.kind == ViewKind::Upcoming ||
                                    view.kind == ViewKind::Datebook;
    if (open_only) sql += narrowed_elsewhere ? " AND +i.done_at IS NULL" : " AND i.done_at IS NULL";
    if (!search.empty()) {
        sql += " AND (i.text LIKE ? OR i.note LIKE ?)";
        std::string pattern = fmt::format("%{}%", search);
        statement.parameters.push_back(pattern);
        statement.parameters.push_back(std::move(pattern));
    }
    if (only_ids) {
        sql += " AND i.id IN (SELECT value FROM json_each(?))";
        statement.parameters.push_back(std::move(*only_ids));
    }
    if (range) sql += " AND i.id" + between;
    const std::string_view order = order_clause(view.sort_key);
    sql += order;
    // The done index gave rows of equal sort keys in id order; the category's
    // assignments or the when index give them in their own order, so the id
    // keeps the order the rows had.
    if (open_only && narrowed_elsewhere && !order.ends_with(",i.id")) sql += ",i.id";
    return statement;
}

}  // namespace

ViewItemStatement build_view_item_statement(const View& view, std::string_view search, SysTime now,
                                            std::optional<std::string> only_ids) {
    return build_statement(view, search, now, std::move(only_ids), nullptr);
}

ViewItemStatement build_view_item_part_statement(const View& view, std::string_view search,
                                                 SysTime now, const IdRange& ids) {
    ViewItemStatement statement = build_statement(view, search, now, std::nullopt, &ids);
    // The part is put in order in memory: SQLite's sorter would carry whole rows.
    statement.sql.erase(statement.sql.rfind(" ORDER BY "));
    return statement;
}

Result<sql::Statement> prepare_view_item_statement(sql::Connection& connection,
                                                   const ViewItemStatement& built) {
    ZQ_TRY(auto statement, connection.prepare_uncached(built.sql));
    for (std::size_t index = 0; index < built.parameters.size(); ++index) {
        // SQLite numbers its parameters from 1.
        statement.bind(static_cast<int>(index + 1), built.parameters[index]);
    }
    return statement;
}

Result<Item> read_view_item_row(const sql::Statement& row) {
    // The statement selects the item columns in the order of the item row.
    return read_item_row(row);
}

Status read_view_item_row_into(const sql::Statement& row, Item& item) {
    return read_item_row_into(row, item);
}

void retain_filter_matches(std::vector<Item>& items, const FilterExpr& expr,
                           const OffsetDateTime& now) {
    // One now serves the whole list, so all items are judged against the same moment.
    std::erase_if(items, [&](const Item& item) { return !evaluate_filter(expr, item, now); });
}

}  // namespace zq
