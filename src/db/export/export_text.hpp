#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// The text of an export on its way out. Renderers append to `text`; `spill`
// hands it to `write` in large pieces, so an export of any size holds about
// one piece. Without `write` the text is only gathered (an export into memory).
class ExportText {
public:
    using Write = std::function<Status(std::string_view)>;

    static constexpr std::size_t kPieceSize = 256 * 1024;

    ExportText() = default;
    explicit ExportText(Write write) : write_(std::move(write)) {}

    std::string text;

    // Writes the text gathered once it reaches a piece.
    Status spill() {
        if (!write_ || text.size() < kPieceSize) return success();
        return write_all();
    }
    // Writes whatever is gathered.
    Status finish() {
        if (!write_ || text.empty()) return success();
        return write_all();
    }

private:
    Status write_all() {
        ZQ_TRY_STATUS(write_(text));
        text.clear();
        return success();
    }

    Write write_;
};

}  // namespace zq
