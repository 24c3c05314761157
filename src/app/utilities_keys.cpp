#include "app/app.hpp"

namespace zq {

Status App::handle_utilities_key(const KeyPress&) { return success(); }

}  // namespace zq
