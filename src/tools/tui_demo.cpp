// A small full-screen program that exercises the terminal layer end to end: a
// bordered block, a coloured paragraph and a list whose selection moves with
// Up/Down; q quits and gives the terminal back as it was.
//
// `tui_demo clusters` draws rows of glyphs that terminals are known to measure
// differently (a flag, a skin-tone emoji, a joined family, CJK), each followed
// by text up to the right edge, and one of them in the bottom-right cell; n puts
// the next one there.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "tui/block.hpp"
#include "tui/graphemes.hpp"
#include "tui/layout.hpp"
#include "tui/list.hpp"
#include "tui/paragraph.hpp"
#include "tui/screen.hpp"
#include "tui/terminal.hpp"
#include "tui/terminal_session.hpp"
#include "ui/theme.hpp"

namespace {

using namespace zq;
using namespace zq::tui;

// draw_fruit indexes this array without a check, so `selected` has to stay below its size; the key
// handling in run keeps it in 0 to 5.
constexpr std::array<const char*, 6> kFruit = {"Apples",   "Pears",  "Plums",
                                               "Cherries", "Grapes", "Quinces"};

// A row of the glyph test: an ASCII label and the UTF-8 text whose width is being tried out.
struct Cluster {
    const char* name;
    const char* text;
};
// By the widths split_graphemes assigns, the flag, the skin-tone emoji and the joined family are
// one cluster of two cells each, while the last entry is two clusters and takes four cells.
constexpr std::array<Cluster, 4> kClusters = {{
    {"flag", "\U0001F1FA\U0001F1F8"},
    {"skin", "\U0001F44D\U0001F3FD"},
    {"family", "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"cjk", "\u4e2d\u6587"},
}};

// Paints from back to front: background, popup box, then the three parts inside it. Later writes
// win, so the order of the calls matters.
void draw_fruit(Frame& frame, std::size_t selected) {
    const ThemePalette palette = theme_palette("classic");
    frame.fill(frame.area(), Style::background(fixed_colors::kFrameBackground));
    Rect box = centered_popup(frame.area(), 50, 14);
    // Drops the background just filled from the popup's cells, so the block's style is laid over
    // default cells and not over that colour.
    frame.clear(box);
    Block block;
    block.title = " Demo ";
    block.bottom_title = " q quits ";
    block.style = popup_content_style(palette);
    block.border_style = popup_border_style(palette);
    frame.render(block, box);

    Rect inner = Block::inner(box);
    // parts[0] holds the two intro lines, parts[1] the list and parts[2] the status line; the
    // lengths 2 and 1 match the number of lines drawn there.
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
    // Built anew for each frame, so whatever render changes in it is dropped; the selection itself
    // lives in run.
    ListState state{selected, 0};
    frame.render(list, parts[1], state);

    Paragraph status({Line(std::string("Selected: ") + kFruit[selected])});
    status.with_style(status_style(palette)).centered();
    frame.render(status, parts[2]);
}

// Draws `text` so that it ends in the last column of row `y`.
void draw_at_right(Buffer& buffer, std::uint16_t y, std::string_view text) {
    const Rect area = buffer.area();
    // Capping at the row's width keeps the subtraction below from going left of the area. In an
    // 80-column row "end|" takes 4 cells and starts at column 76; a text wider than the row starts
    // at the left edge and is cut on the right.
    auto width = static_cast<std::uint16_t>(std::min<std::size_t>(display_width(text), area.width));
    buffer.set_text(static_cast<std::uint16_t>(area.right() - width), y, text, Style());
}

void draw_clusters(Frame& frame, std::size_t corner) {
    Buffer& buffer = frame.buffer();
    const Rect area = frame.area();
    buffer.set_text(0, 0, "first row", Style());
    // The clusters take rows 2 to 5; the height test leaves out the rows a short screen does not
    // have.
    for (std::size_t i = 0; i < kClusters.size() && 2 + i < area.height; ++i) {
        auto y = static_cast<std::uint16_t>(2 + i);
        // The '#' marks the column where our own width count ends: "flag:" fills columns 0 to 4,
        // the flag 5 and 6, so the '#' goes to column 7.
        buffer.set_text(0, y, std::string(kClusters[i].name) + ":" + kClusters[i].text + "#",
                        Style());
        draw_at_right(buffer, y, "end|");
    }
    // In a one-row frame, bottom() - 2 would turn into 65535 in the cast below.
    if (area.height < 3)
        return;
    const Cluster& shown = kClusters[corner];
    buffer.set_text(0, static_cast<std::uint16_t>(area.bottom() - 2),
                    std::string("corner: ") + shown.name, Style());
    // The glyph comes last in the text, so its final cell is the bottom-right one. For "cjk" the
    // text is 4 + 4 cells and starts at column 72 of 80.
    draw_at_right(buffer, static_cast<std::uint16_t>(area.bottom() - 1),
                  std::string(shown.name) + ":" + shown.text);
}

// Once the session is entered, errors are kept in `status` instead of being returned at once, so
// every way out of the loop passes through show_cursor and restore. A failed enter returns early,
// before there is a screen to clean up.
Status run(bool clusters) {
    ZQ_TRY(TerminalSession session, TerminalSession::enter(STDIN_FILENO, STDOUT_FILENO));
    TerminalScreen screen(STDOUT_FILENO);
    // A failure here skips the loop, since `status` is its condition, and still reaches the
    // cleanup.
    Status status = screen.clear();
    EventReader reader(STDIN_FILENO, STDOUT_FILENO);
    std::size_t selected = 0;
    std::size_t corner = 0;
    while (status) {
        // The lambda captures by reference and draws the whole frame on each pass, so a key only
        // has to change `selected` or `corner` to show up in the next one.
        status = screen.draw([&](Frame& frame) {
            if (clusters) {
                draw_clusters(frame, corner);
            } else {
                draw_fruit(frame, selected);
            }
        });
        if (!status)
            break;
        // Waits up to 250 ms. Without an event, or with one that is not a key press, the loop
        // simply draws again.
        auto event = reader.read_event(std::chrono::milliseconds(250));
        if (!event) {
            status = std::move(event).error();
            break;
        }
        if (!*event)
            continue;
        // Two levels are unwrapped here: the Result, then the optional. get_if gives null for
        // mouse, resize, paste and focus events.
        const auto* key = std::get_if<KeyEvent>(&**event);
        if (key == nullptr || key->kind != KeyKind::Press)
            continue;
        if (key->code == KeyCode::Char && key->character == 'q')
            break;
        // Steps through 0, 1, 2, 3 and back to 0, so `corner` is always a valid index into
        // kClusters.
        if (key->code == KeyCode::Char && key->character == 'n')
            corner = (corner + 1) % kClusters.size();
        // The selection stops at both ends instead of wrapping; the test against 0 also keeps the
        // unsigned index from underflowing.
        if (key->code == KeyCode::Up && selected > 0)
            --selected;
        if (key->code == KeyCode::Down && selected + 1 < kFruit.size())
            ++selected;
    }
    // The cursor is shown while the session still holds the terminal. A failure here is reported
    // in place of the loop's own status, but only after restore has run.
    Status shown = screen.show_cursor();
    session.restore();
    if (!shown)
        return shown;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Just the exact word selects the glyph test; any other argument, or none, gives the fruit
    // list.
    const bool clusters = argc > 1 && std::string_view(argv[1]) == "clusters";
    Status status = run(clusters);
    if (!status) {
        // run has restored the terminal by now, so the message goes to the ordinary screen.
        std::fprintf(stderr, "%s\n", status.error().report().c_str());
        return 1;
    }
    return 0;
}
