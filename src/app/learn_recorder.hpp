#pragma once

#include <cstdint>
#include <string>

#include "macro_lang/key_press.hpp"

namespace zq {

// A LEARN recording in progress: keys are appended to `source` as macro text.
struct LearnRecorder {
    std::string macro_name;
    std::string source;
    std::int64_t macro_id = 0;
    bool operator==(const LearnRecorder&) const = default;
};

// The text LEARN records for a key after `source`, the recording so far. The
// source reader skips blanks at the start of a line, so a space typed there is
// written as a command that types it.
std::string learned_key_text(const std::string& source, const KeyPress& key);

}  // namespace zq
