#pragma once

#include <cstdint>
#include <vector>

#include "db/category_row.hpp"
#include "db/row_list.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "util/error.hpp"

namespace zq::testing_support {

// An item's effective categories as one recursive query walks them: the
// categories of its non-excluded rows and all their ancestors (UNION, so a loop
// in the parent chain ends), less those it has an excluded row for, in NOCASE
// name order. The document builds them in memory; this walk checks that.
inline Result<std::vector<Category>> walked_item_categories(sql::Connection& connection,
                                                            std::int64_t item_id) {
    ZQ_TRY(auto statement,
           connection.prepare_uncached(
               "WITH RECURSIVE effective(id) AS ("
               "SELECT category_id FROM item_categories WHERE item_id=?1 AND "
               "assignment<>'excluded' "
               "UNION "
               "SELECT c.parent_id FROM categories c JOIN effective e ON c.id=e.id "
               "WHERE c.parent_id IS NOT NULL) "
               "SELECT id,name,parent_id,kind,match_text,exclusive FROM categories "
               "WHERE id IN (SELECT id FROM effective) AND id NOT IN (SELECT category_id FROM "
               "item_categories WHERE item_id=?1 AND assignment='excluded') "
               "ORDER BY name COLLATE NOCASE"));
    statement.bind(1, item_id);
    return collect_rows(statement, category_from_row);
}

}  // namespace zq::testing_support
