// What the session needs to bring a listed view up to date without listing it
// again: the newest item id (new items take ids above it), and whether the
// passing of time alone can change what a view lists.

#include <algorithm>

#include "db/document.hpp"
#include "db/item_rows.hpp"
#include "db/row_list.hpp"
#include "db/view_query.hpp"
#include "filter/filter_clock.hpp"
#include "filter/filter_parser.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Whether some item has a date text between the two bounds of a day window:
// a when date above the lower bound and at most the upper one (the texts that
// "when_at <= bound" takes in at one bound and not at the other), or a done date
// from the lower bound and below the upper one ("done_at >= bound").
Result<bool> any_date_between(sql::Connection& connection, bool when_window,
                              const std::string& lower, const std::string& upper) {
    // Each column has an index.
    ZQ_TRY(
        auto statement,
        connection.prepare(
            when_window ? "SELECT EXISTS(SELECT 1 FROM items WHERE when_at>?1 AND when_at<=?2)"
                        : "SELECT EXISTS(SELECT 1 FROM items WHERE done_at>=?1 AND done_at<?2)"));
    statement.bind_all(lower, upper);
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_bool(0);
}

}  // namespace

Result<std::int64_t> Document::last_item_id() {
    ZQ_TRY(auto statement, connection().prepare("SELECT COALESCE(MAX(id),0) FROM items"));
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_int64(0);
}

Result<std::vector<std::int64_t>> Document::item_ids_after(std::int64_t id) {
    ZQ_TRY(auto statement, connection().prepare("SELECT id FROM items WHERE id>?1 ORDER BY id"));
    statement.bind(1, id);
    return collect_rows(statement, read_id_row);
}

Result<bool> Document::view_listing_moves(const View& view, const OffsetDateTime& from,
                                          const OffsetDateTime& to) {
    if (from.instant() == to.instant()) return false;
    if (!trim(view.filter_expr).empty()) {
        auto filter = parse_filter(view.filter_expr);
        // A filter that does not parse fails every listing alike.
        if (!filter || filter_reads_clock(*filter)) return true;
    }
    const bool when_window = view.kind == ViewKind::Upcoming || view.kind == ViewKind::Datebook;
    if (!when_window && view.kind != ViewKind::Done) return false;

    // The window's bound as the statement writes it at either time. An item is
    // listed at one time and not at the other exactly when its date text lies
    // between the two bounds.
    const bool backwards = view.kind == ViewKind::Done;
    const std::int64_t days = view_day_count(view);
    auto before = day_window_bound(from.instant(), days, backwards);
    auto after = day_window_bound(to.instant(), days, backwards);
    if (before == after) return false;
    if (!before || !after) return true;
    const std::string& lower = std::min(*before, *after);
    const std::string& upper = std::max(*before, *after);
    return any_date_between(connection(), when_window, lower, upper);
}

}  // namespace zq
