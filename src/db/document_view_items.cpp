#include <algorithm>

#include "db/column_reference.hpp"
#include "db/document.hpp"
#include "db/item_batch_completion.hpp"
#include "db/view_query.hpp"
#include "filter/filter_parser.hpp"
#include "model/view/sort_category.hpp"
#include "util/unicode.hpp"

namespace zq {

Result<std::vector<Item>> Document::list_view_items(const View& view, std::string_view search) {
    return list_view_items(view, search, local_now());
}

Result<std::vector<Item>> Document::list_view_items(const View& view, std::string_view search,
                                                    const OffsetDateTime& now) {
    ViewItemStatement built = build_view_item_statement(view, search, now.instant());
    std::vector<Item> items;
    {
        // The text depends on the view, so it is kept out of the statement cache.
        ZQ_TRY(auto statement, connection_.prepare_uncached(built.sql));
        for (std::size_t index = 0; index < built.parameters.size(); ++index) {
            statement.bind(static_cast<int>(index + 1), built.parameters[index]);
        }
        for (;;) {
            ZQ_TRY(bool has_row, statement.step());
            if (!has_row) break;
            ZQ_TRY(auto item, read_view_item_row(statement));
            items.push_back(std::move(item));
        }
    }
    ZQ_TRY_STATUS(complete_items(connection_, items));

    if (!trim(view.filter_expr).empty()) {
        auto filter = parse_filter(view.filter_expr);
        if (!filter) return std::move(filter).error().context("invalid saved view filter");
        retain_filter_matches(items, *filter, now);
    }
    if (auto reference = parse_column_reference(view.sort_key)) {
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            return compare_items_by_sort_category(reference->kind, reference->category, a, b);
        });
    }
    return items;
}

}  // namespace zq
