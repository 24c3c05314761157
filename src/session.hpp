#pragma once

#include <string>

#include "db/document.hpp"
#include "util/error.hpp"

namespace zq {

// The interactive session on the process's terminal (input on standard input,
// the screen on standard output). It builds the App from the document, which it
// keeps for the whole session, switches the terminal to full screen (with the
// signal handlers that give it back when the program is killed or stopped, and
// take it again, redrawn whole, when it is continued), runs the event loop and
// gives the terminal back.
//
// Errors: "standard output is not a terminal" (or input), checked before
// anything else, so nothing is written; a failure to build the App comes back unchanged with the
// terminal untouched; so does a failure to switch raw mode on (no terminal at all). A failure to
// set up or clear the screen is returned unchanged after the terminal has been restored. An error
// that ends the loop is wrapped as "Zelvor Quandrel session ended unexpectedly"; a failure to show
// the cursor afterwards replaces whatever the loop returned.
Status run_session(Document document, const std::string& path);

}  // namespace zq
