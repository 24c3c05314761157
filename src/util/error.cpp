/*
 * Lays out an Error for printing, numbering the causes from 0 when there are two or more of them.
 */
#include "util/error.hpp"

namespace zq {

std::string Error::report() const {
    std::string text = "Error: " + message_;
    if (causes_.empty()) return text;
    text += "\n\nCaused by:";
    for (std::size_t index = 0; index < causes_.size(); ++index) {
        text += "\n    ";
        if (causes_.size() > 1) text += fmt::format("{}: ", index);
        text += causes_[index];
    }
    return text;
}

}  // namespace zq
