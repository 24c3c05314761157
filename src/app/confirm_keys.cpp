#include "app/app.hpp"

namespace zq {

Status App::handle_confirm_key(const KeyPress&) { return success(); }

}  // namespace zq
