#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/document.hpp"
#include "util/local_time.hpp"
#include "util/rfc3339.hpp"

namespace zq {

// The moment of an import: the one a caller (a test) fixes, or the local clock
// read afresh at each use, handed on to the capture operations.
class ImportClock {
public:
    ImportClock() = default;
    explicit ImportClock(const OffsetDateTime& fixed) : fixed_(fixed) {}

    OffsetDateTime now() const { return fixed_ ? *fixed_ : local_now(); }
    std::string stamp() const { return fixed_ ? format_rfc3339(*fixed_) : now_rfc3339(); }
    Result<std::int64_t> add_item(Document& document, std::string_view text) const {
        return fixed_ ? document.add_item(text, *fixed_) : document.add_item(text);
    }

private:
    std::optional<OffsetDateTime> fixed_;
};

}  // namespace zq
