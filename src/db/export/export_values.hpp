#pragma once

#include <optional>
#include <string>

#include "model/records.hpp"

namespace zq {

// What the csv and json exports write for the numbers and values of an item.

// The item's `value` when present, else the number of the first of its values
// (in their stored order) that holds one, else none.
std::optional<double> item_export_value(const Item& item);

// Appends a whole number in decimal.
void append_integer(std::string& out, std::int64_t number);

}  // namespace zq
