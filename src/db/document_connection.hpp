#pragma once

#include <cstdint>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// What every connection to a document is given before anything reads its
// schema: a wait of up to five seconds for another connection's lock, and
// none of the document's own stored code (`refuse_stored_code`).
Status set_up_document_connection(sql::Connection& connection);

// A document runs none of its own stored code: a trigger or a view planted in
// a file received from someone else would run with this program's writes and
// reads, and the schema needs neither.
Status refuse_stored_code(sql::Connection& connection);

// SQLite's data version of the connection's file: it moves whenever another
// connection commits.
Result<std::int64_t> read_data_version(sql::Connection& connection);

}  // namespace zq
