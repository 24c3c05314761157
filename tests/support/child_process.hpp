#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zq::testing_support {

struct ProcessResult {
    int exit_status = -1;  // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

inline std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the program reports when it reaches the interactive session without a
// terminal (as every run through `start_process` does).
inline constexpr const char* kNoTerminalReport = "Error: standard output is not a terminal\n";

// A child process started without waiting for it. Its streams go to the files
// `out_path` and `err_path`.
struct StartedProcess {
    pid_t pid = -1;
    std::string out_path;
    std::string err_path;
};

// Starts `program` with `arguments` in the folder `working_dir`, with only HOME
// and TZ in its environment and standard input from /dev/null. The streams go through files in `working_dir`
// named after `tag` ("{tag}-out", "{tag}-err").
inline StartedProcess start_process(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::string& working_dir, const std::string& home,
                                    const std::string& tag, const std::string& tz = "UTC") {
    StartedProcess started;
    started.out_path = working_dir + "/" + tag + "-out";
    started.err_path = working_dir + "/" + tag + "-err";
    std::vector<std::string> env_texts{"HOME=" + home, "TZ=" + tz};
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& text : env_texts) envp.push_back(text.data());
    envp.push_back(nullptr);

    started.pid = fork();
    if (started.pid == 0) {
        int out = ::open(started.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(started.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || ::chdir(working_dir.c_str()) != 0) _exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return started;
}

// Waits for a started child and collects its exit status and both output
// streams; the stream files are removed.
inline ProcessResult wait_process(const StartedProcess& started) {
    ProcessResult result;
    int status = 0;
    if (started.pid > 0 && ::waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    }
    result.out = read_whole_file(started.out_path);
    result.err = read_whole_file(started.err_path);
    ::unlink(started.out_path.c_str());
    ::unlink(started.err_path.c_str());
    return result;
}

// Runs `program` with `arguments` in the folder `working_dir`, with only HOME and
// TZ in its environment, and collects its exit status and both output streams.
// The streams go through files in `working_dir` (".child-out", ".child-err").
inline ProcessResult run_process(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& working_dir, const std::string& home,
                                 const std::string& tz = "UTC") {
    return wait_process(start_process(program, arguments, working_dir, home, ".child", tz));
}

}  // namespace zq::testing_support
