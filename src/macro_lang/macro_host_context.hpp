#pragma once

#include <cstdint>
#include <string>

namespace zq {

// What the host tells a macro step about the session; read through the
// #-variables (#DATE, #MODE, #MARK_COUNT, ...). Built afresh before each step.
struct MacroHostContext {
    std::string date;
    std::string time;
    std::string file_name;
    std::string file_path;
    std::string view_name;
    std::string mode;
    std::string highlight_type;
    std::string highlight_value;
    std::string clipboard;
    std::string prompt;
    std::uint64_t mark_count = 0;
    std::uint64_t marked_in_view = 0;
    std::uint64_t depth = 0;
    bool key_hit = false;
};

}  // namespace zq
