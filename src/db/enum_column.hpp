#pragma once

#include <string>
#include <string_view>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// The error of a stored text that does not convert into its column's type; the
// reader's own error is its cause.
inline Error column_conversion_error(int column, const Error& cause) {
    Error error = Error::format("conversion error from type Text at index: {}", column);
    error.with_cause(cause.message());
    for (const auto& inner : cause.causes()) error.with_cause(inner);
    return error;
}

// Reads a kind word stored in a text column through its exact reader, such as
// `category_kind_from_text`. A column that is not text fails with the column
// type error; a word outside the kind's list with a conversion error of the
// column whose cause is the reader's "unsupported ..." message.
template <typename FromText>
auto parse_enum_column(const sql::Statement& row, int column, FromText&& from_text)
    -> decltype(from_text(std::string_view{})) {
    ZQ_TRY(std::string word, row.column_text(column));
    auto parsed = from_text(std::string_view(word));
    if (!parsed)
        return column_conversion_error(column, parsed.error());
    return parsed;
}

}  // namespace zq
