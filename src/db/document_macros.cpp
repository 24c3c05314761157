#include <type_traits>

#include "db/document.hpp"
#include "db/taken_name.hpp"
#include "macro_lang/macro_runner.hpp"
#include "util/unicode.hpp"

namespace zq {

static_assert(std::is_same_v<StoredMacroVariables, MacroVariables>,
              "the document stores the interpreter's globals as they are");

namespace {

Result<StoredMacro> read_stored_macro(const sql::Statement& row) {
    StoredMacro macro;
    ZQ_TRY(macro.id, row.column_int64(0));
    ZQ_TRY(macro.name, row.column_text(1));
    ZQ_TRY(macro.source, row.column_text(2));
    ZQ_TRY(macro.key_binding, row.column_text(3));
    return macro;
}

// Folds the rows of "SELECT name,value" into a map. A name is upper-cased the
// way the interpreter writes it, so a row stored under another case (by an older
// or foreign writer) becomes the variable the interpreter sees, and a later save
// cannot hold two names that the table's case-insensitive key takes as one.
Result<StoredMacroVariables> read_macro_variables(sql::Statement& rows) {
    StoredMacroVariables variables;
    for (;;) {
        ZQ_TRY(bool has_row, rows.step());
        if (!has_row)
            break;
        ZQ_TRY(std::string name, rows.column_text(0));
        ZQ_TRY(std::string value, rows.column_text(1));
        variables.insert_or_assign(to_upper(name), std::move(value));
    }
    return variables;
}

}  // namespace

Result<std::vector<StoredMacro>> Document::list_macros() {
    ZQ_TRY(auto rows, connection_.prepare("SELECT id,name,source,key_binding FROM macros "
                                          "ORDER BY sort_order,id"));
    std::vector<StoredMacro> macros;
    for (;;) {
        ZQ_TRY(bool has_row, rows.step());
        if (!has_row)
            break;
        ZQ_TRY(StoredMacro macro, read_stored_macro(rows));
        macros.push_back(std::move(macro));
    }
    return macros;
}

Result<std::int64_t> Document::save_macro(std::optional<std::int64_t> id, std::string_view name,
                                          std::string_view source, std::string_view key_binding) {
    const std::string_view trimmed_name = trim(name);
    if (trimmed_name.empty())
        return Error("macro name cannot be empty");
    const std::string_view trimmed_binding = trim(key_binding);
    ZQ_TRY_STATUS(refuse_taken_name(connection_, NamedTable::Macros, trimmed_name, id));

    if (id) {
        ZQ_TRY(auto update, connection_.prepare("UPDATE macros SET name=?1, source=?2, "
                                                "key_binding=?3 WHERE id=?4"));
        update.bind_all(trimmed_name, source, trimmed_binding, *id);
        ZQ_TRY_STATUS(update.run());
        return *id;
    }

    // The database computes the next position itself (the first macro gets 0), so
    // a stored order that is a real number or the largest integer leaves room above it.
    ZQ_TRY(auto insert,
           connection_.prepare("INSERT INTO macros(name,source,key_binding,sort_order) "
                               "VALUES(?1,?2,?3,(SELECT COALESCE(MAX(sort_order),-1)+1 FROM "
                               "macros))"));
    insert.bind_all(trimmed_name, source, trimmed_binding);
    ZQ_TRY_STATUS(insert.run());
    return connection_.last_insert_rowid();
}

Result<StoredMacroVariables> Document::load_macro_variables() {
    ZQ_TRY(auto rows, connection_.prepare("SELECT name,value FROM macro_variables"));
    return read_macro_variables(rows);
}

Status Document::save_macro_variables(const StoredMacroVariables& variables) {
    return sql::with_write_transaction(connection_, [&]() -> Status {
        ZQ_TRY(auto clear, connection_.prepare("DELETE FROM macro_variables"));
        ZQ_TRY_STATUS(clear.run());
        for (const auto& [name, value] : variables) {
            ZQ_TRY(auto insert,
                   connection_.prepare("INSERT INTO macro_variables(name,value) VALUES(?1,?2)"));
            insert.bind_all(name, value);
            ZQ_TRY_STATUS(insert.run());
        }
        return success();
    });
}

}  // namespace zq
