#pragma once

#include <string>
#include <vector>

#include "model/view/view.hpp"
#include "model/view/view_section.hpp"

namespace zq {

// Section specifications are written without escaping: a heading or filter
// holding "|" or ";" does not read back as it was.

// heading|filter, then |collapsed for a collapsed section; an empty filter
// still leaves the "|".
std::string section_spec_text(const ViewSection& section);

// One text per section, in order.
std::vector<std::string> section_spec_texts(const std::vector<ViewSection>& sections);

// The specifications of the view's sections joined with ";".
std::string view_sections_text(const View& view);

}  // namespace zq
