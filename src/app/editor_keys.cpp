#include "app/app.hpp"

namespace zq {

Status App::handle_editor_key(const KeyPress&) { return success(); }

}  // namespace zq
