#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// Steps the statement to its end and maps every row with `reader` (a function
// of the statement returning a Result). The first row that fails to convert
// ends the read with its error.
template <typename Reader>
auto collect_rows(sql::Statement& statement, Reader&& reader)
    -> Result<std::vector<std::decay_t<decltype(*reader(statement))>>> {
    using Row = std::decay_t<decltype(*reader(statement))>;
    std::vector<Row> rows;
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row)
            return rows;
        ZQ_TRY(Row row, reader(statement));
        rows.push_back(std::move(row));
    }
}

}  // namespace zq
