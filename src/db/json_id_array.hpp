#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zq {

// The ids as a JSON array, so any number of them binds as one parameter and is
// read back with json_each (no limit on SQL variables).
std::string json_id_array(const std::vector<std::int64_t>& ids);

}  // namespace zq
