/*
 * Fills a category by column position, so the column list in the header and the indexes here must
 * change together; the first failing column ends the read.
 */
#include "db/category_row.hpp"

#include "db/enum_column.hpp"

namespace zq {

Result<Category> category_from_row(const sql::Statement& row) {
    Category category;
    ZQ_TRY(category.id, row.column_int64(0));
    ZQ_TRY(category.name, row.column_text(1));
    ZQ_TRY(category.parent_id, row.column_optional_int64(2));
    ZQ_TRY(category.kind, parse_enum_column(row, 3, category_kind_from_text));
    ZQ_TRY(category.match_text, row.column_text(4));
    ZQ_TRY(category.exclusive, row.column_bool(5));
    return category;
}

}  // namespace zq
