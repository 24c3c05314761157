#include "app/app.hpp"

namespace zq {

Status App::handle_view_key(const KeyPress& key) {
    if (key.is_char(U'q')) quit = true;
    return success();
}

}  // namespace zq
