#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tui/style.hpp"

namespace zq::tui {

// A run of text in one style.
struct Span {
    std::string text;
    Style style;

    Span() = default;
    Span(std::string t, Style s = {}) : text(std::move(t)), style(s) {}
    Span(const char* t, Style s = {}) : text(t), style(s) {}
};

// One line of styled spans; the line's style lies under the styles of its spans.
struct Line {
    std::vector<Span> spans;
    Style style;

    Line() = default;
    Line(std::string text, Style s = {}) : spans{Span(std::move(text))}, style(s) {}
    Line(const char* text, Style s = {}) : spans{Span(text)}, style(s) {}
    Line(std::vector<Span> parts, Style s = {}) : spans(std::move(parts)), style(s) {}
};

enum class Alignment { Left, Center };

}  // namespace zq::tui
