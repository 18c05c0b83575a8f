// corvane-run --sci0 stdio / --sci1 stdio: the firmware's bytes alone on standard output, and
// standard input's bytes to its receiver, with a real process on pipes.

#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Mot(const char* name) {
    return std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
}

// corvane-run with its standard input and output on pipes (standard error discarded).
class PipedRun {
  public:
    explicit PipedRun(const std::vector<std::string>& args) {
        int in[2], out[2];
        EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> all = {CORVANE_RUN};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, CORVANE_RUN, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~PipedRun() {
        CloseInput();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    void Write(const std::string& bytes) {
        ASSERT_EQ(write(in_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void CloseInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    // Reads until `count` bytes came, the output ends, or 10 s pass.
    std::string Read(size_t count = SIZE_MAX) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) break;
            got.append(buffer, size_t(n));
        }
        return got;
    }
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
};

TEST(CorvaneRunStdio, PipedInputIsEchoedAndNothingElseReachesStandardOutput) {
    std::string input = "abc\n";
    for (int i = 0; i < 1000; ++i)
        input += char(i * 37 + 11);
    PipedRun run({"--sci1", "stdio", "--ms", "2000", Mot("sci_echo")});
    run.Write(input);
    run.CloseInput();
    EXPECT_EQ(run.Read(), input); // every byte, in order, and the output ends with the run
    EXPECT_EQ(run.Wait(), 0);
}

// Interactive use: each line comes back while the run goes on, and the end of the input ends
// only the input: the run lasts the time asked for.
TEST(CorvaneRunStdio, InputEndsWithoutEndingTheRun) {
    const auto start = std::chrono::steady_clock::now();
    PipedRun run({"--sci1", "stdio", "--realtime", "--ms", "800", Mot("sci_echo")});
    run.Write("first\n");
    EXPECT_EQ(run.Read(6), "first\n");
    run.Write("second\n");
    EXPECT_EQ(run.Read(7), "second\n");
    run.CloseInput();
    EXPECT_EQ(run.Read(), "");
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
}

TEST(CorvaneRunStdio, FirmwareTextOnSci0WithoutInput) {
    PipedRun run({"--sci0", "stdio", "--ms", "100", Mot("sci_hello")});
    run.CloseInput();
    EXPECT_EQ(run.Read(), "SCI0: Corvane says hello\r\n");
    EXPECT_EQ(run.Wait(), 0);
}

TEST(CorvaneRunStdio, RefusesBothChannelsAndOutputsThatWouldMixIn) {
    RunOptions o;
    std::string error;
    ASSERT_FALSE(ParseCorvaneRunArgs({"--sci1", "stdio", "--lcd", "rom.mot"}, o, error));
    EXPECT_NE(error.find("--lcd"), std::string::npos) << error;
    ASSERT_FALSE(ParseCorvaneRunArgs({"--sci0", "stdio", "--sci1=stdio", "rom.mot"}, o, error));
    EXPECT_NE(error.find("one channel"), std::string::npos) << error;
    RunOptions p;
    EXPECT_TRUE(ParseCorvaneRunArgs({"--sci0", "stdio", "--sci1", "pty", "rom.mot"}, p, error));
}

} // namespace
