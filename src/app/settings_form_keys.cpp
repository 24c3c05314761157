#include "app/app.hpp"

namespace zq {

Status App::handle_settings_form_key(const KeyPress&) { return success(); }

Status App::handle_choose_key(const KeyPress&) { return success(); }

}  // namespace zq
