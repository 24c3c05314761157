#pragma once

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// A document runs none of its own stored code: a trigger or a view planted in
// a file received from someone else would run with this program's writes and
// reads, and the schema needs neither. Set on every connection to a document
// before anything reads its schema.
Status refuse_stored_code(sql::Connection& connection);

}  // namespace zq
