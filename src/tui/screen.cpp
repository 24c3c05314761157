/*
 * Turns draw callbacks into terminal output. Each frame is drawn into a new frame object, encoded
 * against the remembered buffer and cursor state, and then remembered itself. Clearing the screen
 * or switching the cursor outside a frame drops the remembered state it makes stale.
 */
#include "tui/screen.hpp"

#include "tui/escape.hpp"
#include "tui/terminal.hpp"

namespace zq::tui {

std::string FrameRenderer::render(Rect area, const std::function<void(Frame&)>& draw) {
    Frame frame(area);
    draw(frame);
    // Must run before the old buffer and cursor state are replaced below.
    std::string bytes = encode_frame(previous_ ? &*previous_ : nullptr, terminal_cursor_,
                                     frame.buffer(), frame.cursor());
    terminal_cursor_ = cursor_after_frame(frame.buffer(), frame.cursor());
    previous_ = frame.buffer();
    cursor_ = frame.cursor();
    return bytes;
}

Status TerminalScreen::draw(const std::function<void(Frame&)>& draw_frame) {
    ZQ_TRY(ResizeEvent size, terminal_size(fd_));
    return write_all(fd_, renderer_.render(Rect{0, 0, size.width, size.height}, draw_frame));
}

Status TerminalScreen::clear() {
    renderer_.forget();
    // The style is reset first, as a terminal may clear with the current background colour.
    std::string bytes(escape::kResetStyle);
    bytes += escape::kClearScreen;
    return write_all(fd_, bytes);
}

Status TerminalScreen::show_cursor() {
    renderer_.forget_cursor();
    return write_all(fd_, escape::kShowCursor);
}
Status TerminalScreen::hide_cursor() {
    renderer_.forget_cursor();
    return write_all(fd_, escape::kHideCursor);
}

}  // namespace zq::tui
