#pragma once

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// The writes of `Document::seed_defaults` inside the caller's transaction: the
// default categories when there are none, the default views when there are
// none, and the title when it is missing.
Status seed_default_rows(sql::Connection& connection);

}  // namespace zq
