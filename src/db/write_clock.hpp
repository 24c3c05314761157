#pragma once

#include <optional>
#include <string>

#include "util/local_time.hpp"
#include "util/rfc3339.hpp"

namespace zq {

// Where an operation takes "now" from: the local real-time clock, read afresh
// for every statement, or one fixed time that a caller (a test) passes in.
class WriteClock {
public:
    WriteClock() = default;
    explicit WriteClock(const OffsetDateTime& fixed) : fixed_(fixed) {}

    OffsetDateTime now() const { return fixed_ ? *fixed_ : local_now(); }
    // The current time as stored text.
    std::string stamp() const { return fixed_ ? format_rfc3339(*fixed_) : now_rfc3339(); }
    // The fixed time, none for the real clock.
    const std::optional<OffsetDateTime>& fixed() const { return fixed_; }

private:
    std::optional<OffsetDateTime> fixed_;
};

}  // namespace zq
