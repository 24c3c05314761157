#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "date/natural_language/date_phrase_settings.hpp"
#include "db/document.hpp"
#include "db/document_settings.hpp"
#include "db/sqlite/connection.hpp"
#include "db/write_clock.hpp"

namespace zq {

// The settings that reading a date phrase takes from the document's settings.
DatePhraseSettings date_phrase_settings(const DocumentSettings& settings);

// The largest manual sort order of any item (the trash counts), 0 without items,
// when it is an integer that leaves room for `room` more above it; none when it
// is not (a real number, a text, or too close to the largest integer), and the
// new items then take their order from the database's own arithmetic.
Result<std::optional<std::int64_t>> largest_item_sort_order(sql::Connection& connection,
                                                            std::int64_t room);

// Inserts one captured item (its text already trimmed, its when date read) at
// the given sort order, or without one one above the largest, computed by the
// database (so any stored order, however large or odd, leaves room above it),
// and files it by match phrases when `automatic_filing` is on. Runs inside the
// caller's write transaction; returns the new id.
Result<std::int64_t> insert_captured_item(Document& document, std::string_view text,
                                          const std::optional<std::string>& when,
                                          std::string_view stamp,
                                          std::optional<std::int64_t> sort_order,
                                          bool automatic_filing);

// `Document::add_item` at the clock's time (the real clock or a fixed one).
Result<std::int64_t> add_item_at(Document& document, std::string_view text,
                                 const WriteClock& clock);

}  // namespace zq
