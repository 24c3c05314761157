// Commands on views: switching to the next or previous one and deleting one.

#include "app/app.hpp"

namespace zq {

Status App::switch_view(int step) {
    selected_row = 0;
    selected_column = 0;
    scroll_top = 0;
    std::size_t next_index = view_index;
    if (const auto count = static_cast<long long>(views.size()); count > 0) {
        const long long next =
            ((static_cast<long long>(view_index) + step) % count + count) % count;
        next_index = static_cast<std::size_t>(next);
    }
    ZQ_TRY_STATUS(show_view(next_index));
    // The reload would keep the old view's first item current when the new
    // view lists it too; a switched view starts on its first row.
    select_first_drawn_row();
    status = "View: " + current_view().name;
    return success();
}

Status App::delete_view(std::int64_t id) {
    ZQ_TRY_STATUS(document.delete_view(id));
    view_index = 0;
    view_selection = 0;
    mode = Mode::ViewManager{};
    ZQ_TRY_STATUS(reload());
    status = "View deleted";
    return success();
}

}  // namespace zq
