// corvane-run's --sci0 and --sci1: parsing, and the program end to end with its channels on
// pseudo-terminals.

#include "pty_peer.h"
#include "tools/corvane_run/run_options.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool Parse(std::vector<std::string> args, RunOptions& options, std::string& error) {
    args.insert(args.begin(), "corvane-run");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return ParseRunOptions(int(args.size()), argv.data(), options, error);
}

TEST(CorvaneRunSerialOptions, BridgeEitherChannelToAPort) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"rom.mot"}, o, error)) << error;
    EXPECT_EQ(o.sciPorts[0], "");
    EXPECT_EQ(o.sciPorts[1], "");
    ASSERT_TRUE(Parse({"--sci0", "ttyUSB0", "--sci1=pty", "rom.mot"}, o, error)) << error;
    EXPECT_EQ(o.sciPorts[0], "ttyUSB0");
    EXPECT_EQ(o.sciPorts[1], "pty");

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--sci0", "", "rom.mot"},
             {"--sci1=" + std::string(260, 'x'), "rom.mot"},
             {"rom.mot", "--sci1"},
         }) {
        RunOptions p;
        EXPECT_FALSE(Parse(bad, p, error)) << bad[0];
        EXPECT_NE(error.find("--sci"), std::string::npos) << error;
    }
}

// corvane-run as a child process whose standard error is read line by line while it runs.
class CorvaneRun {
  public:
    explicit CorvaneRun(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), CORVANE_RUN);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, CORVANE_RUN, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        err_ = fds[0];
    }
    ~CorvaneRun() {
        Wait();
        if (err_ >= 0) close(err_);
    }

    // The next line of standard error, or "" at its end (or after 20 s of silence).
    std::string ReadLine() {
        std::string line;
        char c;
        pollfd p{err_, POLLIN, 0};
        while (poll(&p, 1, 20000) > 0 && read(err_, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }
    int Wait() {
        int status = -1;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int err_ = -1;
};

std::string Mot(const char* name) {
    return std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(CorvaneRunSerial, AnnouncesEachOpeningAndCarriesTheFirmwaresBytes) {
    PtyPair line0 = MakePtyPair(), line1 = MakePtyPair();
    CorvaneRun run(
        {"--sci0", line0.device, "--sci1", line1.device, "--ms", "100", Mot("sci_hello")});
    // Opened at start with the reset line, then reopened by each BRR write of the firmware.
    EXPECT_EQ(run.ReadLine(), "sci0: " + line0.device + " 2400-8-0-0");
    EXPECT_EQ(run.ReadLine(), "sci1: " + line1.device + " 2400-8-0-0");
    EXPECT_EQ(run.ReadLine(), "sci0: " + line0.device + " 9600-8-0-0");
    EXPECT_EQ(run.ReadLine(), "sci1: " + line1.device + " 19200-8-0-0");
    EXPECT_EQ(line0.cable.ReadCount(26), Bytes("SCI0: Corvane says hello\r\n"));
    EXPECT_EQ(line1.cable.ReadCount(26), Bytes("SCI1: Corvane says hello\r\n"));
    EXPECT_EQ(run.ReadLine(), "");
    EXPECT_EQ(run.Wait(), 0);
}

TEST(CorvaneRunSerial, PseudoTerminalPathIsAnnouncedAndStaysAcrossTheBrrWrite) {
    CorvaneRun run({"--sci1", "pty", "--realtime", "--ms", "3000", Mot("sci_echo")});
    std::smatch m;
    std::string first = run.ReadLine(), second = run.ReadLine();
    ASSERT_TRUE(std::regex_match(first, m, std::regex("sci1: (/dev/pts/[0-9]+) 2400-8-0-0")))
        << first;
    const std::string path = m[1];
    EXPECT_EQ(second, "sci1: " + path + " 19200-8-0-0");
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(peer.WriteAll(Bytes("echo me")));
    EXPECT_EQ(peer.ReadCount(7), Bytes("echo me"));
    EXPECT_EQ(run.Wait(), 0);
}

TEST(CorvaneRunSerial, MissingPortIsReportedAndTheRunGoesOn) {
    CorvaneRun run({"--sci0", "ttyNoSuchPort7", "--ms", "20", Mot("sci_hello")});
    std::string line = run.ReadLine();
    EXPECT_NE(line.find("sci0"), std::string::npos) << line;
    EXPECT_NE(line.find("/dev/ttyNoSuchPort7"), std::string::npos) << line;
    EXPECT_EQ(run.Wait(), 0);
}

} // namespace
