// The ids and texts a view lists, for lists that show nothing else of an item.

#include "db/column_reference.hpp"
#include "db/document.hpp"
#include "db/row_list.hpp"
#include "db/view_query.hpp"
#include "util/unicode.hpp"

namespace zq {

Result<std::vector<ItemTextRow>> Document::list_view_item_texts(const View& view,
                                                                std::string_view search,
                                                                const OffsetDateTime& now) {
    // The saved filter and the sort by a category value read the completed items.
    if (!trim(view.filter_expr).empty() || parse_column_reference(view.sort_key)) {
        ZQ_TRY(std::vector<Item> items, list_view_items(view, search, now));
        std::vector<ItemTextRow> rows;
        rows.reserve(items.size());
        for (Item& item : items) rows.push_back({item.id, std::move(item.text)});
        return rows;
    }
    // The very statement of the full listing, so that rows tied on the sort keys
    // come in its order too; only its first two columns are read.
    ViewItemStatement built = build_view_item_statement(view, search, now.instant());
    ZQ_TRY(auto statement, prepare_view_item_statement(connection_, built));
    return collect_rows(statement, read_item_text_row);
}

}  // namespace zq
