#include "app/app.hpp"

namespace zq {

Status App::handle_menu_key(const KeyPress&) { return success(); }

}  // namespace zq
