#include "app/app.hpp"

namespace zq {

Status App::handle_item_form_key(const KeyPress&) { return success(); }

}  // namespace zq
