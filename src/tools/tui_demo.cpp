// A small full-screen program that exercises the terminal layer end to end: a
// bordered block, a coloured paragraph and a list whose selection moves with
// Up/Down; q quits and gives the terminal back as it was.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "tui/block.hpp"
#include "tui/layout.hpp"
#include "tui/list.hpp"
#include "tui/paragraph.hpp"
#include "tui/screen.hpp"
#include "tui/terminal.hpp"
#include "ui/theme.hpp"

namespace {

using namespace zq;
using namespace zq::tui;

constexpr std::array<const char*, 6> kFruit = {"Apples",   "Pears",  "Plums",
                                               "Cherries", "Grapes", "Quinces"};

void draw(Frame& frame, std::size_t selected) {
    const ThemePalette palette = theme_palette("classic");
    frame.fill(frame.area(), Style::background(fixed_colors::kFrameBackground));
    Rect box = centered_popup(frame.area(), 50, 14);
    frame.clear(box);
    Block block;
    block.title = " Demo ";
    block.bottom_title = " q quits ";
    block.style = popup_content_style(palette);
    block.border_style = popup_border_style(palette);
    frame.render(block, box);

    Rect inner = Block::inner(box);
    auto parts = split(inner, Direction::Vertical,
                       {Constraint::length(2), Constraint::min(1), Constraint::length(1)});
    Paragraph intro({Line({Span("Zelvor Quandrel ", Style().with_bold()),
                           Span("terminal demo", Style::foreground(NamedColor::LightGreen))}),
                     Line("Up/Down move the selection", Style::foreground(Color::hex(0xffbf00)))});
    frame.render(intro, parts[0]);

    List list;
    for (const char* name : kFruit) list.items.emplace_back(std::string("  ") + name);
    list.style = list_style(palette);
    list.highlight_style = selection_style(palette);
    ListState state{selected, 0};
    frame.render(list, parts[1], state);

    Paragraph status({Line(std::string("Selected: ") + kFruit[selected])});
    status.with_style(status_style(palette)).centered();
    frame.render(status, parts[2]);
}

Status run() {
    ZQ_TRY(RawMode raw, RawMode::enable(STDIN_FILENO));
    Status status = enter_full_screen(STDOUT_FILENO);
    TerminalScreen screen(STDOUT_FILENO);
    if (status)
        status = screen.clear();
    EventReader reader(STDIN_FILENO, STDOUT_FILENO);
    std::size_t selected = 0;
    while (status) {
        status = screen.draw([&](Frame& frame) { draw(frame, selected); });
        if (!status)
            break;
        auto event = reader.read_event(std::chrono::milliseconds(250));
        if (!event) {
            status = std::move(event).error();
            break;
        }
        if (!*event)
            continue;
        const auto* key = std::get_if<KeyEvent>(&**event);
        if (key == nullptr || key->kind != KeyKind::Press)
            continue;
        if (key->code == KeyCode::Char && key->character == 'q')
            break;
        if (key->code == KeyCode::Up && selected > 0)
            --selected;
        if (key->code == KeyCode::Down && selected + 1 < kFruit.size())
            ++selected;
    }
    Status shown = screen.show_cursor();
    (void)raw.disable();
    (void)leave_full_screen(STDOUT_FILENO);
    if (!shown)
        return shown;
    return status;
}

}  // namespace

int main() {
    Status status = run();
    if (!status) {
        std::fprintf(stderr, "%s\n", status.error().report().c_str());
        return 1;
    }
    return 0;
}
