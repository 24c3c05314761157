/*
 * Writes a view's sections as text, one string per section or all of them joined, both through
 * section_spec_text so the two forms agree.
 */
#include "model/view/section_spec_text.hpp"

namespace zq {

std::string section_spec_text(const ViewSection& section) {
    std::string text = section.heading;
    text += '|';
    text += section.filter_expr;
    if (section.collapsed) text += "|collapsed";
    return text;
}

std::vector<std::string> section_spec_texts(const std::vector<ViewSection>& sections) {
    std::vector<std::string> texts;
    texts.reserve(sections.size());
    for (const auto& section : sections) texts.push_back(section_spec_text(section));
    return texts;
}

std::string view_sections_text(const View& view) {
    std::string text;
    bool first = true;
    for (const auto& section : view.sections) {
        // The separator goes before every section but the first, so no sections give an empty text
        // and none trails.
        if (!first) text += ';';
        first = false;
        text += section_spec_text(section);
    }
    return text;
}

}  // namespace zq
