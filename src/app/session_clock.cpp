/*
 * Supplies the real clocks as callables that read the time anew on each call.
 */
#include "app/session_clock.hpp"

namespace zq {

SessionClock SessionClock::system() {
    return SessionClock{[] { return local_now(); }, [] { return std::chrono::steady_clock::now(); }};
}

}  // namespace zq
