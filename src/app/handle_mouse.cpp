#include "app/app.hpp"

namespace zq {

Status App::handle_mouse(const tui::MouseEvent&) { return success(); }

}  // namespace zq
