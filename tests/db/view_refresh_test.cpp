// What the session relies on to refresh a listed view without listing it again:
// the time check of day windows and clock-reading filters, manual positions as
// the view order reads them, and the ids of new items.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "db/view_order.hpp"
#include "db/view_query.hpp"
#include "util/rfc3339.hpp"
#include "view_fixture.hpp"

namespace zq {
namespace {

using testing_support::ItemRow;
using testing_support::ViewDocument;

View view_of(ViewKind kind, std::string filter_value, std::string filter = "") {
    View view;
    view.name = "checked";
    view.kind = kind;
    view.filter_value = std::move(filter_value);
    view.sort_key = "manual";
    view.show_done = true;
    view.filter_expr = std::move(filter);
    return view;
}

class ViewRefresh : public ViewDocument {
protected:
    OffsetDateTime from_ = *parse_rfc3339("2024-06-10T12:00:00+00:00");
    OffsetDateTime to_ = *parse_rfc3339("2024-06-10T13:00:00+00:00");

    bool moves(const View& view) {
        auto moved = document().view_listing_moves(view, from_, to_);
        EXPECT_TRUE(moved.ok()) << moved.error().chain_text();
        return moved.ok() && *moved;
    }
};

TEST_F(ViewRefresh, AWindowMovesOnlyOverTheDatesBetweenItsTwoBounds) {
    const View upcoming = view_of(ViewKind::Upcoming, "7");
    const View datebook = view_of(ViewKind::Datebook, "7");
    const View done = view_of(ViewKind::Done, "7");
    ItemRow row;
    row.text = "far";
    row.when = "2024-06-17T14:00:00+00:00";  // past both bounds
    row.done = "2024-06-03T11:00:00+00:00";  // before both bounds
    add_item(row);
    EXPECT_FALSE(moves(upcoming));
    EXPECT_FALSE(moves(datebook));
    EXPECT_FALSE(moves(done));

    // At the later bound: listed then, not before.
    row.text = "crossed";
    row.when = "2024-06-17T13:00:00+00:00";
    row.done = std::nullopt;
    add_item(row);
    EXPECT_TRUE(moves(upcoming));
    EXPECT_TRUE(moves(datebook));
    EXPECT_FALSE(moves(done));
    // At the earlier done bound: listed before, not then.
    row.text = "dropped";
    row.when = std::nullopt;
    row.done = "2024-06-03T12:00:00+00:00";
    add_item(row);
    EXPECT_TRUE(moves(done));

    // Standing still, nothing moves.
    to_ = from_;
    EXPECT_FALSE(moves(upcoming));
    EXPECT_FALSE(moves(done));
}

TEST_F(ViewRefresh, AWindowAtTheOldBoundItselfDoesNotMove) {
    ItemRow row;
    row.text = "at the old bound";
    row.when = "2024-06-17T12:00:00+00:00";  // listed at both times
    row.done = "2024-06-03T13:00:00+00:00";  // listed at both times
    add_item(row);
    EXPECT_FALSE(moves(view_of(ViewKind::Upcoming, "7")));
    EXPECT_FALSE(moves(view_of(ViewKind::Done, "7")));
}

TEST_F(ViewRefresh, FiltersThatReadTheClockMoveWithIt) {
    EXPECT_FALSE(moves(view_of(ViewKind::List, "")));
    EXPECT_FALSE(moves(view_of(ViewKind::List, "", "priority < 3 and dated")));
    EXPECT_TRUE(moves(view_of(ViewKind::List, "", "priority < 3 or not (text x and due 3)")));
    EXPECT_TRUE(moves(view_of(ViewKind::Category, "Tasks", "overdue")));
    // A broken filter fails every listing alike: the session lists again.
    EXPECT_TRUE(moves(view_of(ViewKind::List, "", "priority <")));
    to_ = from_;
    EXPECT_FALSE(moves(view_of(ViewKind::List, "", "overdue")));
}

TEST_F(ViewRefresh, AnUnboundedWindowStaysUnbounded) {
    ItemRow row;
    row.text = "any";
    row.when = "2024-06-17T12:30:00+00:00";
    add_item(row);
    EXPECT_FALSE(moves(view_of(ViewKind::Upcoming, "9223372036854775807")));
    EXPECT_FALSE(moves(view_of(ViewKind::Done, "-9223372036854775807")));
}

TEST_F(ViewRefresh, ManualPositionsThatAreNoIntegersLeaveTheOrderUnknown) {
    ItemRow row;
    row.text = "first";
    row.sort_order = 4;
    const std::int64_t first = add_item(row);
    row.text = "second";
    const std::int64_t second = add_item(row);
    row.text = "third";
    const std::int64_t third = add_item(row);
    execute("UPDATE items SET sort_order=4.5 WHERE id=" + std::to_string(third));

    ManualPositions positions(document().connection());
    EXPECT_EQ(*positions.of(first), std::optional<std::int64_t>{4});
    EXPECT_EQ(*positions.of(third), std::nullopt);
    EXPECT_EQ(*positions.of(9999), std::nullopt);

    auto items = document().list_view_items(view_of(ViewKind::List, ""), "", from_);
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items->size(), 3u);
    const ViewOrder order(view_of(ViewKind::List, ""));
    auto item = [&](std::int64_t id) {
        return *std::find_if(items->begin(), items->end(),
                             [id](const Item& listed) { return listed.id == id; });
    };
    // Equal positions fall back on the id; a position that is no integer is
    // unknown, even though the database would order it.
    EXPECT_EQ(*order.compare(item(first), item(second), positions), ViewOrder::Place::Before);
    EXPECT_EQ(*order.compare(item(second), item(first), positions), ViewOrder::Place::After);
    EXPECT_EQ(*order.compare(item(third), item(first), positions), ViewOrder::Place::Unknown);
    const std::vector<Item> others = {item(first), item(second)};
    auto at = [&](std::size_t index) -> const Item& { return others[index]; };
    EXPECT_EQ(*view_position(order, others.size(), at, item(third), positions), std::nullopt);
}

TEST_F(ViewRefresh, NewItemsTakeIdsAboveTheLastOne) {
    EXPECT_EQ(*document().last_item_id(), 0);
    ItemRow row;
    row.text = "one";
    const std::int64_t one = add_item(row);
    const std::int64_t last = *document().last_item_id();
    EXPECT_EQ(last, one);
    EXPECT_TRUE(document().item_ids_after(last)->empty());
    auto added = document().add_item("two");
    ASSERT_TRUE(added.ok());
    auto three = document().add_item("three");
    ASSERT_TRUE(three.ok());
    EXPECT_EQ(*document().item_ids_after(last), (std::vector<std::int64_t>{*added, *three}));
}

}  // namespace
}  // namespace zq
