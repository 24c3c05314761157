#include "app/app.hpp"

namespace zq {

Status App::handle_macro_manager_key(const KeyPress&) { return success(); }

}  // namespace zq
