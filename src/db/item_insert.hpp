#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "date/natural_language/date_phrase_settings.hpp"
#include "db/document.hpp"
#include "db/document_settings.hpp"
#include "db/filing_phrases.hpp"
#include "db/sqlite/connection.hpp"
#include "db/write_clock.hpp"

namespace zq {

// The settings that reading a date phrase takes from the document's settings.
DatePhraseSettings date_phrase_settings(const DocumentSettings& settings);

// Inserts one captured item (its text already trimmed, its when date read) one
// above the largest sort order of any item (the trash counts), computed by the
// database, so any stored order, however large or odd, leaves room above it;
// the index on `items(sort_order)` finds the largest without a scan. With a
// filing given (automatic filing on) the item is filed through it; the caller
// flushes it. Runs inside the caller's write transaction; returns the new id.
Result<std::int64_t> insert_captured_item(sql::Connection& connection, std::string_view text,
                                          const std::optional<std::string>& when,
                                          std::string_view stamp, ItemFiling* filing);

// `Document::add_item` at the clock's time (the real clock or a fixed one).
Result<std::int64_t> add_item_at(Document& document, std::string_view text,
                                 const WriteClock& clock);

}  // namespace zq
