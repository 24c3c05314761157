#pragma once

#include <cstdint>

#include "db/document.hpp"
#include "db/document_settings.hpp"
#include "db/item_patch.hpp"
#include "db/write_clock.hpp"
#include "util/error.hpp"

namespace zq {

// The field writes of `Document::update_item` (text with its filing under
// `settings`, note, priority, when, alarm, recurrence, each stamped by
// `clock`) inside the caller's write transaction; the value and the rules are
// left to the caller.
Status write_item_patch(Document& document, std::int64_t id, const ItemPatch& patch,
                        const DocumentSettings& settings, const WriteClock& clock);

}  // namespace zq
