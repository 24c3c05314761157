/*
 * Drives TerminalSession over pseudo-terminals and compares the exact bytes it writes and the
 * terminal settings it leaves behind. Cases in which a signal ends, stops or spares the program
 * run in a forked child, while the parent keeps both ends of the pty open and inspects it from
 * outside. A child reports trouble through its exit code, such as 3 when the session could not
 * start, and the parent turns that into a test failure. Reading the output also drains it, so each
 * comparison covers just the bytes written since the previous one.
 */
#include "tui/terminal_session.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

namespace zq::tui {
namespace {

constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b[?7l";
// The alternate screen (1049) is entered first and left last, so the other modes change while it
// is still showing.
constexpr std::string_view kLeave = "\x1b[?2004l\x1b[?1006l\x1b[?1000l\x1b[?7h\x1b[?1049l";
// Differs from kLeave in one sequence: ?25h shows the cursor again, just before the alternate
// screen is left.
constexpr std::string_view kLeaveOnSignal =
    "\x1b[?2004l\x1b[?1006l\x1b[?1000l\x1b[?7h\x1b[?25h\x1b[?1049l";

// A pseudo-terminal: the program's side (`slave`) and the terminal's (`master`).
struct Pty {
    int master = -1;
    int slave = -1;
    Pty() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    ~Pty() {
        close(slave);
        close(master);
    }
    // What the program wrote so far.
    std::string output() const {
        std::string bytes;
        char chunk[4096];
        pollfd poller{master, POLLIN, 0};
        // Each round waits up to 100 ms, so silence ends the loop and an idle terminal yields an
        // empty string. A hang-up also makes poll return above 0, hence the POLLIN check before a
        // read.
        while (poll(&poller, 1, 100) > 0 && (poller.revents & POLLIN)) {
            ssize_t count = read(master, chunk, sizeof chunk);
            if (count <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(count));
        }
        return bytes;
    }
    termios settings() const {
        termios now{};
        EXPECT_EQ(tcgetattr(slave, &now), 0);
        return now;
    }
};

bool same_settings(const termios& a, const termios& b) {
    // Compares the four flag words; control characters and line speeds are not looked at.
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
           a.c_cflag == b.c_cflag;
}

TEST(TerminalSession, EntersTheFullScreenAndGivesTheTerminalBack) {
    Pty pty;
    const termios before = pty.settings();
    {
        auto session = TerminalSession::enter(pty.slave, pty.slave);
        ASSERT_TRUE(session.ok()) << session.error().report();
        EXPECT_EQ(pty.output(), kEnter);
        EXPECT_EQ(pty.settings().c_lflag & (ICANON | ECHO | ISIG), 0u);
        // One session at a time: the handler holds the state of one terminal.
        auto second = TerminalSession::enter(pty.slave, pty.slave);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error().message(), "the terminal is already restored on signals");
        // The first enter's bytes were drained above, so an empty string proves that the refused
        // call wrote nothing.
        EXPECT_EQ(pty.output(), "");

        // From here three things could restore a second time: the explicit second call and the
        // destructors of both the moved-from and the moved-to session. The empty output after the
        // block shows that none of them writes again.
        TerminalSession moved = std::move(session).value();
        moved.restore();
        EXPECT_TRUE(same_settings(pty.settings(), before));
        EXPECT_EQ(pty.output(), kLeave);
        moved.restore();
    }
    EXPECT_EQ(pty.output(), "");
    // Once it is left, a new session can start.
    auto again = TerminalSession::enter(pty.slave, pty.slave);
    ASSERT_TRUE(again.ok());
}

TEST(TerminalSession, RawModeFailureLeavesNothingToRestore) {
    // A pipe is no terminal, so reading its settings fails before anything could be changed.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto session = TerminalSession::enter(fds[0], fds[1]);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error().message(), "could not read the terminal settings");
    // With the write end closed, read returns 0 on an empty pipe; left open, it would block for
    // ever.
    close(fds[1]);
    char byte;
    EXPECT_EQ(read(fds[0], &byte, 1), 0);  // nothing was written
    close(fds[0]);
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int in_child(Body body) {
    // The child inherits the pty's descriptors, and the parent's own copies keep the pty alive
    // after the child is gone. _exit skips destructors and exit handlers, so the child neither
    // closes the session in passing nor runs the test program's shutdown.
    pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// No core files from the signals that would write one.
void no_core_files() {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

TEST(TerminalSession, ASignalRestoresTheTerminalAndStillEndsTheProgram) {
    for (int signal_number : RestoreOnSignal::kEndingSignals) {
        Pty pty;
        const termios before = pty.settings();
        int status = in_child([&] {
            no_core_files();
            // An ignored SIGQUIT would be inherited through fork and, like the SIGHUP in a later
            // test, stay ignored during the session; the child would then reach _exit(4).
            signal(SIGQUIT, SIG_DFL);
            auto session = TerminalSession::enter(pty.slave, pty.slave);
            if (!session.ok()) _exit(3);
            kill(getpid(), signal_number);
            _exit(4);  // not reached: the signal ends the child
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << signal_number << " status " << status;
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_TRUE(same_settings(pty.settings(), before)) << signal_number;
        EXPECT_EQ(pty.output(), std::string(kEnter) + std::string(kLeaveOnSignal)) << signal_number;
    }
}

int overflow_the_stack(int depth, const volatile bool& deeper) {
    // Being volatile, the 4 KiB array has to stay in each frame, and adding room[0] after the call
    // keeps the recursion from becoming a loop. An 8 MiB stack is used up in fewer than 2048
    // calls.
    volatile char room[4096];
    room[0] = static_cast<char>(depth);
    if (!deeper) return room[0];
    return overflow_the_stack(depth + 1, deeper) + room[0];
}

TEST(TerminalSession, AStackOverflowStillRestoresTheTerminal) {
    Pty pty;
    const termios before = pty.settings();
    // An overflowed stack has no room for a handler's frame, so the leaving bytes can appear only
    // if the handler runs on a stack of its own.
    int status = in_child([&] {
        no_core_files();
        auto session = TerminalSession::enter(pty.slave, pty.slave);
        if (!session.ok()) _exit(3);
        const volatile bool deeper = true;
        _exit(overflow_the_stack(0, deeper) == 0 ? 4 : 5);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(same_settings(pty.settings(), before));
    EXPECT_EQ(pty.output(), std::string(kEnter) + std::string(kLeaveOnSignal));
}

TEST(TerminalSession, SigpipeIsIgnoredWhileTheSessionLasts) {
    Pty pty;
    int status = in_child([&] {
        auto session = TerminalSession::enter(pty.slave, pty.slave);
        if (!session.ok()) _exit(3);
        int fds[2];
        if (pipe(fds) != 0) _exit(6);
        // Without a reader the write raises SIGPIPE and fails with EPIPE. The kill below sends the
        // signal directly as well; its default action would end the child and fail WIFEXITED.
        close(fds[0]);
        const bool failed = write(fds[1], "x", 1) < 0 && errno == EPIPE;
        kill(getpid(), SIGPIPE);
        _exit(failed ? 0 : 5);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A stop gives the terminal back; continuing takes it again and asks for the
// whole frame once.
TEST(TerminalSession, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    Pty pty;
    const termios before = pty.settings();
    // Forks by hand because in_child waits without WUNTRACED and so would not return when the
    // child stops.
    pid_t child = fork();
    if (child == 0) {
        // A group of its own below this process, so the system carries out a stop.
        setpgid(0, 0);
        auto session = TerminalSession::enter(pty.slave, pty.slave);
        if (!session.ok()) _exit(3);
        const bool no_request_yet = !RestoreOnSignal::take_redraw_request();
        // The child stops within this call and goes on after it once the parent has sent SIGCONT.
        kill(getpid(), SIGTSTP);
        // Continued: the redraw is asked for once.
        const bool asked = RestoreOnSignal::take_redraw_request();
        const bool once = !RestoreOnSignal::take_redraw_request();
        termios now{};
        const bool raw = tcgetattr(pty.slave, &now) == 0 && (now.c_lflag & ICANON) == 0;
        _exit(no_request_yet && asked && once && raw ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_TRUE(same_settings(pty.settings(), before));
    // This also drains the output, so the last check sees only what the child writes after it
    // continues.
    EXPECT_EQ(pty.output(), std::string(kEnter) + std::string(kLeaveOnSignal));

    ASSERT_EQ(kill(child, SIGCONT), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The full screen came back (the child then ended without restoring).
    EXPECT_EQ(pty.output(), kEnter);
}

// Alone in a session of its own, nothing could continue the program, so the
// system does not stop it: it takes the terminal again at once.
TEST(TerminalSession, AStopThatDoesNotHappenTakesTheTerminalAgain) {
    Pty pty;
    int status = in_child([&] {
        // A new session leaves the child in an orphaned process group, for which the system
        // discards the default stop of SIGTSTP.
        if (setsid() < 0) _exit(6);
        auto session = TerminalSession::enter(pty.slave, pty.slave);
        if (!session.ok()) _exit(3);
        kill(getpid(), SIGTSTP);
        termios now{};
        const bool raw = tcgetattr(pty.slave, &now) == 0 && (now.c_lflag & ICANON) == 0;
        _exit(RestoreOnSignal::take_redraw_request() && raw ? 0 : 5);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(pty.output(),
              std::string(kEnter) + std::string(kLeaveOnSignal) + std::string(kEnter));
}

TEST(TerminalSession, AfterLeavingASignalHasItsFormerAction) {
    Pty pty;
    int status = in_child([&] {
        {
            // The destructor at the end of this block does the restoring. Output ending in kLeave,
            // without ?25h, shows that the later SIGTERM no longer reached the session's handler.
            auto session = TerminalSession::enter(pty.slave, pty.slave);
            if (!session.ok()) _exit(3);
        }
        kill(getpid(), SIGTERM);
        _exit(4);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(pty.output(), std::string(kEnter) + std::string(kLeave));
}

TEST(TerminalSession, AnIgnoredSignalStaysIgnored) {
    Pty pty;
    int status = in_child([&] {
        // Has to come before enter, which must find the signal ignored. The action is read back
        // after restore, so both the session and its end are covered.
        signal(SIGHUP, SIG_IGN);
        auto session = TerminalSession::enter(pty.slave, pty.slave);
        if (!session.ok()) _exit(3);
        kill(getpid(), SIGHUP);
        session.value().restore();
        struct sigaction now {};
        sigaction(SIGHUP, nullptr, &now);
        _exit(now.sa_handler == SIG_IGN ? 0 : 5);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(WriteAll, WaitsOnAFullNonBlockingPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
    // 1 MiB is far more than a pipe holds by default (64 KiB on Linux), so the non-blocking end
    // fills up and write_all has to wait for the reader.
    const std::string bytes(1 << 20, 'x');
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        ssize_t count;
        while ((count = read(fds[0], chunk, sizeof chunk)) > 0)
            received.append(chunk, static_cast<std::size_t>(count));
    });
    Status written = write_all(fds[1], bytes);
    // The reader's loop ends at end of file, so this must come before join. The assertion on the
    // result waits until after join, since returning with a joinable thread would terminate the
    // program.
    close(fds[1]);
    reader.join();
    close(fds[0]);
    ASSERT_TRUE(written.ok()) << written.error().report();
    EXPECT_EQ(received.size(), bytes.size());
}

}  // namespace
}  // namespace zq::tui
