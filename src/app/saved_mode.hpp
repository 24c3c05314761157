#pragma once

#include <optional>
#include <utility>

#include "app/mode.hpp"

namespace zq {

// The screen a macro's question returns to: the saved one, which is used up,
// else the main screen.
inline Mode take_saved_mode(std::optional<Mode>& saved) {
    Mode back = saved ? std::move(*saved) : Mode{Mode::View{}};
    saved.reset();
    return back;
}

}  // namespace zq
