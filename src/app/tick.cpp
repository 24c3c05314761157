#include "app/app.hpp"

namespace zq {

Status App::tick() { return success(); }

}  // namespace zq
