#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace {

// argv for `args` with `program` in front; the pointers live as long as `args`.
std::vector<char*> Argv(const char* program, std::vector<std::string>& args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

bool ParseCorvaneRunArgs(std::vector<std::string> args, RunOptions& options, std::string& error) {
    std::vector<char*> argv = Argv("corvane-run", args);
    return ParseRunOptions(int(args.size()), argv.data(), options, error);
}

ProcessResult RunProgram(const std::string& program, std::vector<std::string> args,
                         bool withoutDisplay) {
    std::vector<char*> argv = Argv(program.c_str(), args);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        const bool display = entry.starts_with("DISPLAY=") ||
                             entry.starts_with("WAYLAND_DISPLAY=") ||
                             entry.starts_with("QT_QPA_PLATFORM=");
        if (!(withoutDisplay && display)) env.push_back(*e);
    }
    env.push_back(nullptr);
    const std::string base = testing::TempDir() + "program_" + std::to_string(getpid());
    const std::string outPath = base + ".out", errPath = base + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    ProcessResult result;
    pid_t pid;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return result;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << argv[0] << " did not end within 60 s";
            break;
        }
        usleep(5000);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

ProcessResult RunCorvaneRun(std::vector<std::string> args) {
    return RunProgram(CORVANE_RUN, std::move(args));
}

CorvaneRunChild::CorvaneRunChild(std::vector<std::string> args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = Argv(CORVANE_RUN, args);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    err_ = fds[0];
}

CorvaneRunChild::~CorvaneRunChild() {
    Wait();
    if (err_ >= 0) close(err_);
}

std::string CorvaneRunChild::ReadLine() {
    std::string line;
    char c;
    pollfd p{err_, POLLIN, 0};
    while (poll(&p, 1, 20000) > 0 && read(err_, &c, 1) == 1) {
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

int CorvaneRunChild::Wait() {
    int status = -1;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
