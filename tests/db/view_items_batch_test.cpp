// On generated documents: the batched completion of view rows must give exactly
// what loading each item's categories and values on its own gives; the listing
// narrowed to ids must give exactly the full listing's entries of those ids; and
// the view order in memory must agree with the order the listing gives.
#include <gtest/gtest.h>

#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "category_walk_oracle.hpp"
#include "db/column_reference.hpp"
#include "db/item_batch_completion.hpp"
#include "db/item_rows.hpp"
#include "db/view_order.hpp"
#include "db/view_query.hpp"
#include "support/view_records.hpp"
#include "filter/filter_parser.hpp"
#include "model/view/sort_category.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"
#include "view_fixture.hpp"

namespace zq {
namespace {

using testing_support::ItemRow;
using testing_support::ViewDocument;

class BatchedViewItems : public ViewDocument, public ::testing::WithParamInterface<unsigned> {
protected:
    // The query with one look-up of categories (the recursive walk) and one of
    // values per row.
    Result<std::vector<Item>> per_item_path(const View& view, const std::string& search) {
        ViewItemStatement built = build_view_item_statement(view, search, now_.instant());
        std::vector<Item> items;
        {
            ZQ_TRY(auto statement, prepare_view_item_statement(document().connection(), built));
            for (;;) {
                ZQ_TRY(bool has_row, statement.step());
                if (!has_row) break;
                ZQ_TRY(auto item, read_view_item_row(statement));
                items.push_back(std::move(item));
            }
        }
        for (Item& item : items) {
            ZQ_TRY(auto categories,
                   testing_support::walked_item_categories(document().connection(), item.id));
            ZQ_TRY(auto values, document().item_values(item.id));
            attach_item_details(item, std::move(categories), std::move(values));
        }
        if (!trim(view.filter_expr).empty()) {
            ZQ_TRY(auto filter, parse_filter(view.filter_expr));
            retain_filter_matches(items, filter, now_);
        }
        if (auto reference = parse_column_reference(view.sort_key)) {
            std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
                return compare_items_by_sort_category(reference->kind, reference->category, a, b);
            });
        }
        return items;
    }

    // A document with a random category forest (and one parent loop), items
    // with random assignments of every kind, and values on numeric and date
    // categories, some of them excluded.
    void generate(unsigned seed, int category_count, int item_count) {
        execute("BEGIN");
        generate_rows(seed, category_count, item_count);
        execute("COMMIT");
    }

    void generate_rows(unsigned seed, int category_count, int item_count) {
        std::mt19937 random(seed);
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        auto pick = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };
        std::vector<std::int64_t> categories;
        std::vector<std::string> kinds;
        const char* kind_words[] = {"standard", "numeric", "date"};
        for (int index = 0; index < category_count; ++index) {
            std::optional<std::int64_t> parent;
            if (!categories.empty() && chance(60)) parent = categories[pick(categories.size())];
            std::string kind = kind_words[pick(3)];
            // Mixed letter case, so the NOCASE order differs from the byte order.
            std::string name = (index % 2 ? "cat " : "Cat ") + std::to_string(index * 7 % 101);
            categories.push_back(add_category(name, parent, kind));
            kinds.push_back(kind);
        }
        // A loop: the first category becomes a child of one of its descendants.
        const std::int64_t root = categories[0];
        const std::int64_t child = add_category("loop child", root);
        execute("UPDATE categories SET parent_id=" + std::to_string(child) +
                " WHERE id=" + std::to_string(root));
        categories.push_back(child);
        kinds.push_back("standard");

        const char* assignments[] = {"explicit", "automatic", "conditional", "excluded"};
        for (int index = 0; index < item_count; ++index) {
            ItemRow row;
            row.text = "item " + std::to_string(index);
            row.sort_order = static_cast<std::int64_t>(pick(1000));
            row.priority = static_cast<std::int64_t>(1 + pick(5));
            if (chance(50))
                row.when = "2024-06-" + std::to_string(10 + pick(20)) + "T09:00:00+00:00";
            if (chance(20))
                row.done = "2024-06-0" + std::to_string(1 + pick(9)) + "T09:00:00+00:00";
            if (chance(10)) row.discarded = true;
            if (chance(10)) row.numeric_value = 42;
            std::int64_t item = add_item(row);
            int rows = static_cast<int>(pick(6));
            for (int r = 0; r < rows; ++r) {
                std::size_t which = pick(categories.size());
                std::string assignment = assignments[pick(4)];
                execute("INSERT OR IGNORE INTO item_categories VALUES(" + std::to_string(item) +
                        "," + std::to_string(categories[which]) + ",'" + assignment + "')");
                if (kinds[which] == "numeric" && chance(70)) {
                    execute(
                        "INSERT OR IGNORE INTO item_values(item_id,category_id,numeric_value)"
                        " VALUES(" +
                        std::to_string(item) + "," + std::to_string(categories[which]) + "," +
                        std::to_string(pick(9)) + ")");
                } else if (kinds[which] == "date" && chance(70)) {
                    execute(
                        "INSERT OR IGNORE INTO item_values(item_id,category_id,date_value)"
                        " VALUES(" +
                        std::to_string(item) + "," + std::to_string(categories[which]) +
                        ",'2024-07-0" + std::to_string(1 + pick(9)) + "T00:00:00+00:00')");
                }
            }
        }
    }

    void expect_same(const View& view, const std::string& search = "") {
        auto batched = document().list_view_items(view, search, now_);
        ASSERT_TRUE(batched.ok()) << batched.error().chain_text();
        auto oracle = per_item_path(view, search);
        ASSERT_TRUE(oracle.ok()) << oracle.error().chain_text();
        EXPECT_EQ(*batched, *oracle) << view.name << " / " << view.sort_key;
    }

    OffsetDateTime now_ = *parse_rfc3339("2024-06-10T12:00:00+00:00");
};

View view_of(ViewKind kind, std::string filter_value, std::string sort_key, bool show_done,
             std::string filter = "") {
    View view = testing_support::view_record(kind, filter_value, std::move(sort_key), show_done,
                                             std::move(filter));
    view.name = std::string(as_text(kind)) + " " + filter_value;
    return view;
}

TEST_P(BatchedViewItems, EqualsThePerItemPathOnGeneratedDocuments) {
    {
        generate(GetParam(), 40, 400);
        expect_same(view_of(ViewKind::List, "", "manual", true));
        expect_same(view_of(ViewKind::List, "", "when", false, "category = \"Cat 7\""));
        expect_same(view_of(ViewKind::Trash, "", "updated", true));
        expect_same(view_of(ViewKind::Upcoming, "10", "priority", false));
        expect_same(view_of(ViewKind::Done, "5", "done", false));
        expect_same(view_of(ViewKind::Datebook, "30", "when", true), "item 1");
        for (const char* name : {"Cat 0", "cat 7", "Cat 14", "loop child"}) {
            expect_same(view_of(ViewKind::Category, name, "manual", true));
        }
        auto categories = document().list_categories();
        ASSERT_TRUE(categories.ok());
        int numeric_sorts = 0;
        int date_sorts = 0;
        for (const Category& category : *categories) {
            if (category.kind == CategoryKind::Numeric && numeric_sorts++ < 3) {
                expect_same(view_of(ViewKind::List, "", "numeric[" + category.name + "]", true));
            } else if (category.kind == CategoryKind::Date && date_sorts++ < 3) {
                expect_same(view_of(ViewKind::List, "", "date[" + category.name + "]", true));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, BatchedViewItems, ::testing::Values(1u, 2u, 3u));

TEST_P(BatchedViewItems, CompletesEveryItemLikeLoadItem) {
    generate(GetParam() + 10, 25, 300);
    auto listed = document().list_view_items(view_of(ViewKind::List, "", "manual", true), "", now_);
    ASSERT_TRUE(listed.ok());
    ASSERT_FALSE(listed->empty());
    std::size_t with_values = 0;
    for (const Item& item : *listed) {
        auto loaded = document().load_item(item.id);
        ASSERT_TRUE(loaded.ok());
        ASSERT_TRUE(loaded->has_value());
        EXPECT_EQ(item, **loaded);
        with_values += item.values.empty() ? 0 : 1;
    }
    EXPECT_GT(with_values, 0u);
}

// The live count behind the forms' preview reads the items in bulk; it counts
// what loading each live item and testing the filter counts.
TEST_P(BatchedViewItems, MatchCountEqualsTestingEachLoadedItem) {
    generate(GetParam() + 20, 25, 300);
    auto ids = document().live_item_ids();
    ASSERT_TRUE(ids.ok());
    for (const char* text :
         {"", "category = \"Cat 7\"", "not done", "priority <= 2 or category = \"Cat 3\"",
          "due 10 and not category = \"loop child\""}) {
        auto filter = parse_filter(text);
        ASSERT_TRUE(filter.ok()) << text << ": " << filter.error().chain_text();
        std::int64_t expected = 0;
        for (std::int64_t id : *ids) {
            auto loaded = document().load_item(id);
            ASSERT_TRUE(loaded.ok());
            if (*loaded && evaluate_filter(*filter, **loaded, now_)) ++expected;
        }
        auto counted = document().count_matching_items(text, now_);
        ASSERT_TRUE(counted.ok()) << text;
        EXPECT_EQ(*counted, expected) << text;
    }
}

// A stored kind word outside the three fails only the items that have that
// category among their effective categories, with the same error as the
// per-item query; the category still links its children to their ancestors.
TEST_P(BatchedViewItems, UnreadableCategoryFailsOnlyTheItemsThatHaveIt) {
    const std::int64_t top = add_category("Top", std::nullopt);
    const std::int64_t broken = add_category("Broken", top);
    const std::int64_t leaf = add_category("Leaf", broken);
    execute("UPDATE categories SET kind='bogus' WHERE id=" + std::to_string(broken));
    ItemRow row;
    row.text = "plain";
    const std::int64_t plain = add_item(row);
    row.text = "hidden";
    row.sort_order = 1;
    const std::int64_t hidden = add_item(row);
    assign(hidden, leaf, "explicit");
    assign(hidden, broken, "excluded");

    // Neither item has Broken among its effective categories: the listing
    // reads, and the hidden item still has Top through Broken.
    const View list = view_of(ViewKind::List, "", "manual", true);
    expect_same(list);
    auto listed = document().list_view_items(list, "", now_);
    ASSERT_TRUE(listed.ok()) << listed.error().chain_text();
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ(listed->at(0).id, plain);
    ASSERT_EQ(listed->at(1).categories.size(), 2u);
    EXPECT_EQ(listed->at(1).categories[0].name, "Leaf");
    EXPECT_EQ(listed->at(1).categories[1].name, "Top");

    // Once an item has it, the listing fails as loading that item does.
    execute("DELETE FROM item_categories WHERE assignment='excluded'");
    auto failed = document().list_view_items(list, "", now_);
    ASSERT_FALSE(failed.ok());
    auto oracle = per_item_path(list, "");
    ASSERT_FALSE(oracle.ok());
    EXPECT_EQ(failed.error().chain_text(), oracle.error().chain_text());
    EXPECT_NE(failed.error().chain_text().find("unsupported CategoryKind \"bogus\""),
              std::string::npos)
        << failed.error().chain_text();
}

// The views the narrowed listing and the view order are checked on: every kind,
// every sort key, a saved filter, both category sorts.
std::vector<View> views_to_check(Document& document) {
    std::vector<View> views = {
        view_of(ViewKind::List, "", "manual", true),
        view_of(ViewKind::List, "", "when", false, "category = \"Cat 7\" or priority < 3"),
        view_of(ViewKind::List, "", "priority", true),
        view_of(ViewKind::Trash, "", "updated", true),
        view_of(ViewKind::Upcoming, "10", "priority", false),
        view_of(ViewKind::Done, "5", "done", false),
        view_of(ViewKind::List, "", "done", true),
        view_of(ViewKind::Datebook, "30", "when", true),
        view_of(ViewKind::Category, "Cat 0", "manual", true),
        view_of(ViewKind::Category, "loop child", "when", true),
    };
    auto categories = document.list_categories();
    EXPECT_TRUE(categories.ok());
    bool numeric = false;
    bool date = false;
    for (const Category& category : *categories) {
        if (category.kind == CategoryKind::Numeric && !numeric) {
            views.push_back(view_of(ViewKind::List, "", "numeric[" + category.name + "]", true));
            numeric = true;
        } else if (category.kind == CategoryKind::Date && !date) {
            views.push_back(view_of(ViewKind::List, "", "date[" + category.name + "]", true));
            date = true;
        }
    }
    return views;
}

// Whether the view's keys order every two items (they end with the id).
bool total_order(const View& view) {
    return view.sort_key == "manual" || parse_column_reference(view.sort_key).has_value();
}

// Neighbours never stand the other way round; for a total order they never tie.
void expect_in_view_order(const View& view, const std::vector<Item>& listed,
                          ManualPositions& positions) {
    ViewOrder order(view);
    for (std::size_t index = 1; index < listed.size(); ++index) {
        auto place = order.compare(listed[index - 1], listed[index], positions);
        ASSERT_TRUE(place.ok());
        if (total_order(view)) {
            EXPECT_EQ(*place, ViewOrder::Place::Before) << view.sort_key << " at " << index;
        } else {
            EXPECT_TRUE(*place == ViewOrder::Place::Before || *place == ViewOrder::Place::Tied)
                << view.sort_key << " at " << index;
        }
    }
}

TEST_P(BatchedViewItems, NarrowedToIdsGivesTheFullListingsEntriesOfThoseIds) {
    generate(GetParam() + 20, 30, 300);
    std::mt19937 random(GetParam());
    for (const View& view : views_to_check(document())) {
        for (const std::string search : {"", "item 1", "%"}) {
            auto full = document().list_view_items(view, search, now_);
            ASSERT_TRUE(full.ok()) << full.error().chain_text();
            for (int round = 0; round < 4; ++round) {
                // Listed and unlisted ids, repeated ones and ids without an item.
                std::vector<std::int64_t> ids;
                const int count = round == 0 ? 0 : 1 + static_cast<int>(random() % 40);
                for (int index = 0; index < count; ++index)
                    ids.push_back(1 + static_cast<std::int64_t>(random() % 320));
                std::vector<Item> expected;
                for (const Item& item : *full)
                    if (std::find(ids.begin(), ids.end(), item.id) != ids.end())
                        expected.push_back(item);
                auto narrowed = document().list_view_items_among(view, search, now_, ids);
                ASSERT_TRUE(narrowed.ok()) << narrowed.error().chain_text();
                if (total_order(view)) {
                    EXPECT_EQ(*narrowed, expected) << view.name << " / " << view.sort_key
                                                   << " / " << search << " / " << ids.size();
                    continue;
                }
                // Items whose sort keys are equal come in the database's order,
                // which the narrowed statement need not share.
                ManualPositions positions(document().connection());
                expect_in_view_order(view, *narrowed, positions);
                auto by_id = [](const Item& a, const Item& b) { return a.id < b.id; };
                std::sort(narrowed->begin(), narrowed->end(), by_id);
                std::sort(expected.begin(), expected.end(), by_id);
                EXPECT_EQ(*narrowed, expected) << view.name << " / " << view.sort_key << " / "
                                               << search << " / " << ids.size() << " ids";
            }
        }
    }
}

TEST_P(BatchedViewItems, TextListingGivesTheFullListingsIdsAndTextsInItsOrder) {
    generate(GetParam() + 40, 30, 300);
    std::vector<View> views = views_to_check(document());
    // Every item was updated at the same time: the order is the database's.
    views.push_back(view_of(ViewKind::List, "", "updated", true, "  "));
    views.push_back(view_of(ViewKind::Category, "Cat 14", "updated", false));
    for (const View& view : views) {
        for (const std::string search : {"", "item 1", "%"}) {
            auto full = document().list_view_items(view, search, now_);
            ASSERT_TRUE(full.ok()) << full.error().chain_text();
            std::vector<ItemTextRow> expected;
            for (const Item& item : *full) expected.push_back({item.id, item.text});
            auto texts = document().list_view_item_texts(view, search, now_);
            ASSERT_TRUE(texts.ok()) << texts.error().chain_text();
            EXPECT_EQ(*texts, expected) << view.name << " / " << view.sort_key << " / " << search;
        }
    }
    // A saved filter that does not parse fails both alike.
    const View broken = view_of(ViewKind::List, "", "manual", true, "priority >");
    EXPECT_FALSE(document().list_view_items(broken, "", now_).ok());
    EXPECT_FALSE(document().list_view_item_texts(broken, "", now_).ok());
}

TEST_P(BatchedViewItems, ViewOrderAgreesWithTheListing) {
    generate(GetParam() + 30, 30, 300);
    for (const View& view : views_to_check(document())) {
        auto listed = document().list_view_items(view, "", now_);
        ASSERT_TRUE(listed.ok()) << listed.error().chain_text();
        ASSERT_GT(listed->size(), 3u) << view.name;
        ViewOrder order(view);
        ManualPositions positions(document().connection());
        const bool total = total_order(view);
        expect_in_view_order(view, *listed, positions);
        // Each item taken out is found again at its own index, unless it ties.
        std::size_t found = 0;
        for (std::size_t index = 0; index < listed->size(); ++index) {
            auto at = [&](std::size_t i) -> const Item& { return (*listed)[i < index ? i : i + 1]; };
            auto place =
                view_position(order, listed->size() - 1, at, (*listed)[index], positions);
            ASSERT_TRUE(place.ok());
            if (!*place) {
                EXPECT_FALSE(total) << view.sort_key;
                continue;
            }
            EXPECT_EQ(**place, index) << view.name << " / " << view.sort_key;
            ++found;
        }
        // The generated rows share one updated time: that order is all ties.
        if (view.sort_key != "updated") {
            EXPECT_GT(found, 0u) << view.sort_key;
        }
    }
}

// A value row reads its category's name and kind: one whose category does not
// read fails the listing as loading the item does, even where the category does
// not count for the item; a value row whose category is gone is passed over.
// Both when the whole tables are read (most items listed) and when the listed
// ids are looked up (few items listed).
TEST_P(BatchedViewItems, ValueRowsOfUnreadableOrMissingCategories) {
    const std::int64_t hours = add_category("Hours", std::nullopt, "numeric");
    const std::int64_t tags = add_category("Tags", std::nullopt);
    ItemRow row;
    std::vector<std::int64_t> items;
    for (int n = 0; n < 12; ++n) {
        row.text = "item " + std::to_string(n);
        row.sort_order = n;
        row.priority = n == 0 ? 1 : 3;
        items.push_back(add_item(row));
        set_value(items.back(), hours, n, std::nullopt);
    }
    assign(items[0], hours, "excluded");
    assign(items[0], tags, "explicit");
    execute("PRAGMA foreign_keys=OFF");
    execute("INSERT INTO item_values(item_id,category_id,numeric_value) VALUES(" +
            std::to_string(items[1]) + ",999,7)");
    execute("PRAGMA foreign_keys=ON");
    const View all = view_of(ViewKind::List, "", "manual", true);
    const View few = view_of(ViewKind::Category, "Tags", "manual", true);
    expect_same(all);
    expect_same(few);

    execute("UPDATE categories SET kind='bogus' WHERE id=" + std::to_string(hours));
    for (const View& view : {all, few}) {
        auto failed = document().list_view_items(view, "", now_);
        ASSERT_FALSE(failed.ok()) << view.name;
        auto oracle = per_item_path(view, "");
        ASSERT_FALSE(oracle.ok());
        EXPECT_EQ(failed.error().chain_text(), oracle.error().chain_text()) << view.name;
    }
}

// Items and categories are found by id through tables indexed by id when the
// ids are small and dense, and through sorted ids and hashing otherwise: a
// negative item id, an item id far above the rest and a category id far above
// the rest list as the per-item path gives them.
TEST_P(BatchedViewItems, EqualsThePerItemPathWithIdsFarApart) {
    generate(GetParam() + 30, 20, 200);
    execute("INSERT INTO categories(id,name,parent_id,kind) VALUES(900000,'Far',"
            "(SELECT MIN(id) FROM categories),'standard')");
    const char* insert_item =
        "INSERT INTO items(id,text,note,priority,created_at,updated_at,sort_order) VALUES({},"
        "'{}','',3,'2024-01-01T08:00:00+00:00','2024-01-01T08:00:00+00:00',5)";
    for (const auto& [id, text] : {std::pair{-3, "below"}, std::pair{700000, "above"}}) {
        execute(fmt::format(fmt::runtime(insert_item), id, text));
        execute(fmt::format("INSERT INTO item_categories VALUES({},900000,'explicit')", id));
        execute(fmt::format("INSERT INTO item_categories VALUES({},(SELECT MAX(id) FROM "
                            "categories WHERE id<900000),'explicit')",
                            id));
    }
    expect_same(view_of(ViewKind::List, "", "manual", true));
    expect_same(view_of(ViewKind::Category, "Far", "manual", true));
    execute("DELETE FROM items WHERE id=700000");
    expect_same(view_of(ViewKind::List, "", "manual", true));
}

// Listed items share their category records; a copy of one item keeps them
// when the listing is gone.
TEST_P(BatchedViewItems, ItemCopiedOutOfAListingKeepsItsCategories) {
    generate(GetParam() + 40, 20, 100);
    const View all = view_of(ViewKind::List, "", "manual", true);
    std::vector<Item> kept;
    {
        auto listed = document().list_view_items(all, "", now_);
        ASSERT_TRUE(listed.ok());
        for (const Item& item : *listed) {
            if (!item.categories.empty()) kept.push_back(item);
        }
    }
    ASSERT_FALSE(kept.empty());
    for (const Item& item : kept) {
        auto loaded = document().load_item(item.id);
        ASSERT_TRUE(loaded.ok());
        ASSERT_TRUE(loaded->has_value());
        EXPECT_EQ(item.categories, (*loaded)->categories) << item.id;
        EXPECT_EQ(item_category_names(item), item_category_names(**loaded)) << item.id;
    }
}

// The listing handed on in batches is the whole listing cut in order: batches
// of the size asked (the last one shorter), one batch for a sort by a category
// value, one empty batch when nothing is listed, and the same failures.
TEST_P(BatchedViewItems, BatchesCutTheWholeListingInOrder) {
    generate(GetParam() + 60, 30, 300);
    std::vector<View> views = views_to_check(document());
    views.push_back(view_of(ViewKind::List, "", "manual", true, "category = \"no such\""));
    for (const View& view : views) {
        auto whole = document().list_view_items(view, "", now_);
        ASSERT_TRUE(whole.ok()) << whole.error().chain_text();
        const bool one_batch = parse_column_reference(view.sort_key).has_value();
        for (std::size_t batch_size : {1u, 7u, 64u, 100000u}) {
            std::vector<Item> joined;
            std::vector<std::size_t> sizes;
            auto status = document().for_each_view_item_batch(
                view, "", now_, batch_size, [&](std::vector<Item>& batch) -> Status {
                    sizes.push_back(batch.size());
                    std::move(batch.begin(), batch.end(), std::back_inserter(joined));
                    return success();
                });
            ASSERT_TRUE(status.ok()) << status.error().chain_text();
            const std::string label = view.name + " / " + view.sort_key + " / " + view.filter_expr +
                                      " / " + std::to_string(batch_size);
            EXPECT_EQ(joined, *whole) << label;
            ASSERT_FALSE(sizes.empty()) << label;
            if (one_batch) {
                EXPECT_EQ(sizes.size(), 1u) << label;
            }
            if (one_batch) continue;
            // The statement's rows come in batches of the size asked; the
            // saved filter may then keep fewer of them.
            for (std::size_t size : sizes) EXPECT_LE(size, batch_size) << label;
            if (trim(view.filter_expr).empty()) {
                const std::size_t expected_batches =
                    whole->empty() ? 1 : (whole->size() + batch_size - 1) / batch_size;
                EXPECT_EQ(sizes.size(), expected_batches) << label;
            }
        }
    }

    // A failure of the taker stops the listing and is returned.
    int taken = 0;
    auto stopped =
        document().for_each_view_item_batch(view_of(ViewKind::List, "", "manual", true), "", now_,
                                            5, [&](std::vector<Item>&) -> Status {
                                                ++taken;
                                                return Error("full disk");
                                            });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error(), Error("full disk"));
    EXPECT_EQ(taken, 1);

    // A saved filter that does not parse fails as the whole listing does, with
    // items or without.
    for (const std::string search : {"", "no item has this text"}) {
        const View broken = view_of(ViewKind::List, "", "manual", true, "priority >");
        auto whole = document().list_view_items(broken, search, now_);
        ASSERT_FALSE(whole.ok());
        auto batched = document().for_each_view_item_batch(
            broken, search, now_, 3, [](std::vector<Item>&) { return success(); });
        ASSERT_FALSE(batched.ok());
        EXPECT_EQ(batched.error().chain_text(), whole.error().chain_text());
    }
}

TEST_F(ViewDocument, NoRowsNeedNoCompletion) {
    std::vector<Item> none;
    EXPECT_TRUE(complete_items(document().connection(), none).ok());
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace zq
