// The two deletes the session runs with its own SQL: the schema's foreign keys
// (on for every document connection) remove or release what hangs on the row.

#include <algorithm>

#include "app/app.hpp"

namespace zq {

namespace {

Status delete_row(sql::Connection& connection, std::string_view sql, std::int64_t id) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    statement.bind(1, id);
    return statement.run();
}

}  // namespace

Status App::delete_category(std::int64_t id) {
    ZQ_TRY_STATUS(delete_row(document.connection(), "DELETE FROM categories WHERE id=?1", id));
    if (category_selection > 0) --category_selection;
    mode = Mode::CategoryManager{};
    ZQ_TRY_STATUS(reload());
    status = "Category deleted; its items were preserved";
    return success();
}

Status App::delete_macro(std::int64_t id) {
    ZQ_TRY_STATUS(delete_row(document.connection(), "DELETE FROM macros WHERE id=?1", id));
    ZQ_TRY(macros, document.list_macros());
    macro_selection = std::min(macro_selection, macros.empty() ? 0 : macros.size() - 1);
    mode = Mode::MacroManager{};
    status = "Macro deleted";
    return success();
}

}  // namespace zq
