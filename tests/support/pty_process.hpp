#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zq::testing_support {

// A program running on its own pseudo-terminal: the test holds the master side,
// reads what the program draws and types keys. The terminal is not the child's
// controlling terminal, so closing the master is a plain hang-up of its input
// (no SIGHUP). Standard error goes to a file.
class PtyProcess {
public:
    PtyProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& working_dir, const std::string& home,
               const std::string& stderr_path, unsigned short width = 80,
               unsigned short height = 24) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_name_ = ::ptsname(master_);
        winsize size{height, width, 0, 0};
        ::ioctl(master_, TIOCSWINSZ, &size);

        std::vector<std::string> env_texts{"HOME=" + home, "TZ=UTC", "TERM=xterm-256color"};
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& text : env_texts) envp.push_back(text.data());
        envp.push_back(nullptr);

        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            int slave = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
            int err = ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (slave < 0 || err < 0 || ::chdir(working_dir.c_str()) != 0) _exit(127);
            ::dup2(slave, 0);
            ::dup2(slave, 1);
            ::dup2(err, 2);
            ::close(master_);
            ::execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    ~PtyProcess() {
        if (pid_ > 0 && !exit_status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        close_master();
    }
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    bool started() const { return master_ >= 0 && pid_ > 0; }
    const std::string& output() const { return output_; }
    const std::string& slave_name() const { return slave_name_; }

    void send(std::string_view bytes) {
        if (master_ >= 0) (void)!::write(master_, bytes.data(), bytes.size());
    }
    void close_master() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    // Reads what the program writes until `text` shows up; false after the time-out.
    bool read_until(std::string_view text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            read_some(50);
        }
        return true;
    }

    // The exit status once the program has ended (-1 when a signal ended it),
    // reading its output meanwhile; none when it is still running after the
    // time-out.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!exit_status_) {
            int status = 0;
            pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            if (!read_some(20)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        while (read_some(0)) {
        }
        return exit_status_;
    }

private:
    bool read_some(int wait_ms) {
        if (master_ < 0) return false;
        pollfd poller{master_, POLLIN, 0};
        if (::poll(&poller, 1, wait_ms) <= 0 || !(poller.revents & POLLIN)) return false;
        char chunk[4096];
        ssize_t count = ::read(master_, chunk, sizeof chunk);
        if (count <= 0) return false;
        output_.append(chunk, static_cast<std::size_t>(count));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    std::string slave_name_;
    std::string output_;
    std::optional<int> exit_status_;
};

}  // namespace zq::testing_support
