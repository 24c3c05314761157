// Refused input keeps the session: the handlers return their errors, and this
// is where an error becomes status text or, when the App can no longer show the
// document truthfully, the end of the session.

#include <algorithm>

#include "app/app.hpp"

namespace zq {

Status App::read_document_back() {
    ZQ_TRY_STATUS(reload());
    ZQ_TRY(macros, document.list_macros());
    macro_selection = std::min(macro_selection, macros.empty() ? 0 : macros.size() - 1);
    return success();
}

Status App::keep_session_after(Status handled) {
    if (handled) return handled;
    // Whatever the command got to, the screen must show the document as it is;
    // a document that cannot be read back leaves nothing true to show.
    ZQ_TRY_STATUS(read_document_back());
    status = "Error: " + handled.error().chain_text();
    return success();
}

}  // namespace zq
