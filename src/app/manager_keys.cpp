#include "app/app.hpp"

namespace zq {

Status App::handle_view_manager_key(const KeyPress&) { return success(); }

Status App::handle_category_manager_key(const KeyPress&) { return success(); }

}  // namespace zq
