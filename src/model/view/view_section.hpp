#pragma once

#include <cstdint>
#include <string>

namespace zq {

// One section of a view: a titled group of the rows its filter selects.
struct ViewSection {
    std::int64_t id = 0;  // the stored row's id; 0 for a section read from a text
    std::string heading;  // never empty
    std::string filter_expr;  // blank selects every row
    bool collapsed = false;

    bool operator==(const ViewSection&) const = default;
};

}  // namespace zq
