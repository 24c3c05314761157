#include "app/app.hpp"

namespace zq {

MacroHostContext App::macro_host_context() const { return {}; }

}  // namespace zq
