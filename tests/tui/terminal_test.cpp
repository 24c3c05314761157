/*
 * Exercises EventReader and RawMode on real descriptors: pipes where only bytes matter,
 * pseudo-terminals where hang-ups, sizes or settings do. The tests tell three outcomes of
 * read_event() apart: an event, an empty value when the time is up, and an error when input ended
 * or failed. Hence the double dereference, first of the result and then of the optional value in
 * it.
 */
#include "tui/terminal.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>


namespace zq::tui {
namespace {

// Owns both ends. -1 marks an end that is not open, so a test can call close_writer() before the
// destructor does.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        read_end = fds[0];
        write_end = fds[1];
    }
    ~Pipe() {
        if (read_end >= 0)
            close(read_end);
        close_writer();
    }
    void close_writer() {
        if (write_end >= 0)
            close(write_end);
        // Forgetting the number keeps a second call from closing a descriptor that has since been
        // reused.
        write_end = -1;
    }
};

using namespace std::chrono_literals;

TEST(EventReader, ReadsEventsAndTimesOut) {
    Pipe input;
    EventReader reader(input.read_end, input.read_end);
    auto none = reader.read_event(10ms);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(*none);

    // One write carries three events; the later two must survive the first call, since nothing
    // more is written.
    ASSERT_TRUE(write_all(input.write_end, "x\x1b[A\x1b").ok());
    auto first = reader.read_event(100ms);
    ASSERT_TRUE(first.ok() && *first);
    EXPECT_EQ(**first, Event(KeyEvent::of_char('x')));
    auto second = reader.read_event(100ms);
    ASSERT_TRUE(second.ok() && *second);
    EXPECT_EQ(**second, Event(KeyEvent::named(KeyCode::Up)));
    // The lone Esc comes out once the short pause has passed, even with no time-out.
    auto third = reader.read_event(0ms);
    ASSERT_TRUE(third.ok() && *third);
    EXPECT_EQ(**third, Event(KeyEvent::named(KeyCode::Esc)));
}

TEST(EventReader, EndOfInputIsAnError) {
    Pipe input;
    EventReader reader(input.read_end, input.read_end);
    // No writer is left, so a read returns 0, which means the end of input and not a time-out.
    input.close_writer();
    auto result = reader.read_event(1000ms);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "terminal input ended");
}

TEST(EventReader, HangUpIsAnError) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EventReader reader(master, master);
    close(slave);
    auto result = reader.read_event(1000ms);
    close(master);
    ASSERT_FALSE(result.ok());
    // A pseudo-terminal whose other side closed fails its read with EIO.
    EXPECT_EQ(result.error().message(), "could not read terminal input");
    EXPECT_EQ(result.error().causes(), std::vector<std::string>{"Input/output error"});
}

TEST(EventReader, ReportsAResize) {
    int master = -1, slave = -1;
    winsize size{24, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    EventReader reader(slave, slave);
    // The reader was built while the terminal had 80 columns. winsize holds rows first and the
    // event columns first, so 24 rows by 100 columns is reported as {100, 24}.
    size.ws_col = 100;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    auto result = reader.read_event(10ms);
    ASSERT_TRUE(result.ok() && *result);
    EXPECT_EQ(**result, Event(ResizeEvent{100, 24}));
    auto size_now = terminal_size(slave);
    ASSERT_TRUE(size_now.ok());
    EXPECT_EQ(*size_now, (ResizeEvent{100, 24}));
    close(slave);
    close(master);
}

TEST(RawModeGuard, ClearsTheFlagsAndRestoresThem) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    {
        auto raw = RawMode::enable(slave);
        ASSERT_TRUE(raw.ok());
        termios during{};
        ASSERT_EQ(tcgetattr(slave, &during), 0);
        EXPECT_EQ(during.c_lflag & (ISIG | ICANON | ECHO | IEXTEN), 0u);
        EXPECT_EQ(during.c_iflag & IXON, 0u);
        // Output flags stay as they were, so newline handling on output does not change.
        EXPECT_EQ(during.c_oflag, before.c_oflag);
    }
    // The guard has left its scope, which puts the flags back.
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    close(slave);
    close(master);

    Pipe not_a_terminal;
    // A pipe has no terminal settings, so raw mode fails at reading them.
    auto refused = RawMode::enable(not_a_terminal.read_end);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "could not read the terminal settings");
}

}  // namespace
}  // namespace zq::tui
