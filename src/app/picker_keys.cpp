#include "app/app.hpp"

namespace zq {

Status App::handle_prerequisites_key(const KeyPress&) { return success(); }

Status App::handle_assign_categories_key(const KeyPress&) { return success(); }

}  // namespace zq
