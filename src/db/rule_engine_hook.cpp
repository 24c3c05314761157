#include "db/document.hpp"

namespace zq {

// Placeholder until the rule engine is in place: it replaces this definition
// with the passes over the enabled rules. Until then running the rules on an
// item changes nothing.
Status Document::apply_rules(std::int64_t /*item_id*/) {
    return success();
}

}  // namespace zq
