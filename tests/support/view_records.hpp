#pragma once

#include <string>
#include <utility>

#include "model/view/view.hpp"

namespace zq::testing_support {

// A view of the kind as the listing tests build them; nothing stored.
inline View view_record(ViewKind kind, std::string filter_value = "",
                        std::string sort_key = "manual", bool show_done = false,
                        std::string filter_expr = "") {
    View view;
    view.name = "Test";
    view.kind = kind;
    view.filter_value = std::move(filter_value);
    view.sort_key = std::move(sort_key);
    view.show_done = show_done;
    view.filter_expr = std::move(filter_expr);
    return view;
}

}  // namespace zq::testing_support
