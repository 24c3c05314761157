#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zq::testing_support {

// Runs a shell command and returns what it wrote to standard output.
inline std::string shell_output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char chunk[4096];
    std::size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, count);
    pclose(pipe);
    return output;
}

inline bool have_tmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// A detached tmux server of its own (one socket per test), with one pane of a
// fixed size running a shell command; the server goes when the object does.
class TmuxSession {
public:
    explicit TmuxSession(const std::string& name)
        : socket_("zq-" + name + "-" + std::to_string(getpid())) {}
    ~TmuxSession() { shell_output(tmux("kill-server") + " 2>/dev/null"); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    std::string tmux(const std::string& args) const {
        return "tmux -L " + socket_ + " -f /dev/null " + args;
    }
    // `shell_command` must not hold double quotes.
    void start(const std::string& shell_command, int width, int height) const {
        shell_output(tmux("new-session -d -x " + std::to_string(width) + " -y " +
                          std::to_string(height) + " \"" + shell_command + "\""));
    }
    void send(const std::string& keys) const { shell_output(tmux("send-keys -t 0 " + keys)); }
    void resize(int width, int height) const {
        shell_output(tmux("resize-window -t 0 -x " + std::to_string(width) + " -y " +
                          std::to_string(height)));
    }
    std::string screen(bool with_styles = false) const {
        return shell_output(tmux(std::string("capture-pane -t 0 -p") + (with_styles ? " -e" : "")));
    }
    std::string query(const std::string& format) const {
        return shell_output(tmux("display-message -t 0 -p '" + format + "'"));
    }
    // Waits until the screen shows `text`; false after ten seconds.
    bool wait_for(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Bytes as they would arrive from the terminal, such as a mouse report.
    void send_bytes(const std::string& bytes) const {
        std::string hex;
        char digits[4];
        for (unsigned char byte : bytes) {
            std::snprintf(digits, sizeof digits, " %02x", byte);
            hex += digits;
        }
        shell_output(tmux("send-keys -t 0 -H" + hex));
    }
    // The screen's lines, with or without their styles.
    std::vector<std::string> lines(bool with_styles = false) const {
        std::vector<std::string> result;
        std::istringstream in(screen(with_styles));
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // Waits until the condition holds; false after ten seconds.
    bool wait_until(const std::function<bool()>& holds) const {
        for (int i = 0; i < 200; ++i) {
            if (holds()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string socket_;
};

}  // namespace zq::testing_support
