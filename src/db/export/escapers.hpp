#pragma once

#include <string>
#include <string_view>

namespace zq {

// Escapers that turn one UTF-8 text into the form one output format needs.
// None can fail and none looks at anything but its argument. Only ASCII
// characters are ever replaced; every other byte is copied unchanged.

// A CSV field: always enclosed in double quotes, inner double quotes doubled.
// Commas and line breaks stay inside the quotes as they are.
std::string csv_quote(std::string_view text);

// A complete JSON string literal, enclosing quotes included. Backslash, double
// quote, line feed and carriage return get their short escapes; the other
// control characters below U+0020 are written as \u00xx so the result is always
// valid JSON. Non-ASCII characters are written as their UTF-8 bytes.
std::string json_string(std::string_view text);

// HTML element content: &, <, > and the double quote become entities. The
// apostrophe and line breaks are left alone.
std::string html_escape(std::string_view text);

// An iCalendar TEXT value: backslash, comma and semicolon are escaped, and a
// line feed, CR LF or lone CR becomes the escaped line break "\n". Every other
// control character but the tab (C0 and DEL) is left out, so the value never
// holds one. No folding and no line end are added.
std::string ics_escape(std::string_view text);

}  // namespace zq
