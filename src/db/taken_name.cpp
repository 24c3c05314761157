/*
 * Picks a noun and an EXISTS query by table, runs it with the name and the caller's row id, and
 * turns a hit into an error.
 */
#include "db/taken_name.hpp"

#include <fmt/format.h>

namespace zq {

namespace {

struct TableWords {
    std::string_view noun;
    std::string_view query;  // ?1 the name, ?2 the row that may keep it
};

// The columns carry COLLATE NOCASE, so `=` compares as the constraint does.
TableWords words_of(NamedTable table) {
    switch (table) {
        case NamedTable::Views:
            return {"view", "SELECT EXISTS(SELECT 1 FROM views WHERE name=?1 AND id IS NOT ?2)"};
        case NamedTable::Categories:
            return {"category",
                    "SELECT EXISTS(SELECT 1 FROM categories WHERE name=?1 AND id IS NOT ?2)"};
        case NamedTable::Macros:
            break;
    }
    return {"macro", "SELECT EXISTS(SELECT 1 FROM macros WHERE name=?1 AND id IS NOT ?2)"};
}

}  // namespace

Status refuse_taken_name(sql::Connection& connection, NamedTable table, std::string_view name,
                         std::optional<std::int64_t> own_id) {
    const TableWords words = words_of(table);
    ZQ_TRY(auto statement, connection.prepare(words.query));
    // An empty `own_id` binds NULL, and `id IS NOT NULL` passes over no row that has an id; with
    // 7, row 7 alone is left out.
    statement.bind_all(name, own_id);
    // EXISTS yields one row even without a match, holding 0 or 1.
    ZQ_TRY_STATUS(statement.step_row());
    ZQ_TRY(bool taken, statement.column_bool(0));
    if (taken) return Error::format("a {} named \u201c{}\u201d already exists", words.noun, name);
    return success();
}

}  // namespace zq
