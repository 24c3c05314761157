#pragma once

#include <cstdint>
#include <string>

namespace zq {

// A LEARN recording in progress: keys are appended to `source` as macro text.
struct LearnRecorder {
    std::string macro_name;
    std::string source;
    std::int64_t macro_id = 0;
    bool operator==(const LearnRecorder&) const = default;
};

}  // namespace zq
