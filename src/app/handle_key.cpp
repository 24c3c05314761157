#include "app/app.hpp"

namespace zq {

Status App::handle_key(const KeyPress& key) { return handle_mode_key(key); }

Status App::handle_macro_menu_key(KeyCode, char32_t) { return success(); }

}  // namespace zq
