#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// The tables whose names are unique (without regard to ASCII case).
enum class NamedTable { Views, Categories, Macros };

// Refuses a name that another row of the table already has ("a view named
// “{}” already exists"), so the user reads that and not the constraint's words.
// `own_id` is the row being saved, which may keep its name.
Status refuse_taken_name(sql::Connection& connection, NamedTable table, std::string_view name,
                         std::optional<std::int64_t> own_id);

}  // namespace zq
