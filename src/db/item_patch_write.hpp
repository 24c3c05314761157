#pragma once

#include <cstdint>

#include "db/document.hpp"
#include "db/document_settings.hpp"
#include "db/item_patch.hpp"
#include "util/error.hpp"

namespace zq {

// The field writes of `Document::update_item` (text with its filing under
// `settings`, note, priority, when, alarm, recurrence) inside the caller's
// write transaction; the value and the rules are left to the caller.
Status write_item_patch(Document& document, std::int64_t id, const ItemPatch& patch,
                        const DocumentSettings& settings);

}  // namespace zq
