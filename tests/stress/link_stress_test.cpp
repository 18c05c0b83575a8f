// Lumbrel's link connected and closed many times over a pseudo-terminal, on a quiet line, on
// a line that floods it with answers, and on a line whose far end hangs up while connected:
// every connection works, and afterwards no thread and no file descriptor is left behind.

#include "console/board_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCycles = 100;

size_t CountEntries(const char* dir) {
    size_t n = 0;
    if (DIR* d = opendir(dir)) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// Less the directory stream's own descriptor, open while it counts.
size_t OpenDescriptors() {
    return CountEntries("/proc/self/fd") - 1;
}

size_t Threads() {
    return CountEntries("/proc/self/task");
}

// A thread leaves /proc/self/task a moment after it is joined, and a runtime's own helpers come
// and go: count once the number has held for 100 ms.
size_t SettledThreads() {
    size_t n = Threads();
    for (int held = 0, tries = 0; held < 10 && tries < 300; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        size_t now = Threads();
        held = now == n ? held + 1 : 0;
        n = now;
    }
    return n;
}

// Runtimes that start a helper thread of their own with the first thread the program makes
// (ThreadSanitizer does) have it running before anything is counted.
void StartRuntimeHelpers() {
    std::thread([] {}).join();
}

// The board's end of the line: a pseudo-terminal master, non-blocking, so a test that floods
// the line never blocks on a full buffer.
class BoardEnd {
  public:
    BoardEnd() {
        int slave = -1;
        char name[128];
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        close(slave);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        path_ = name;
    }
    ~BoardEnd() { HangUp(); }
    BoardEnd(const BoardEnd&) = delete;
    BoardEnd& operator=(const BoardEnd&) = delete;

    const std::string& Path() const { return path_; }
    // Writes what the line takes now; false when nothing could be written.
    bool Offer(const std::string& bytes) {
        return master_ >= 0 && write(master_, bytes.data(), bytes.size()) > 0;
    }
    // Drops whatever the link sent, so its writes never wait on a full line.
    void Drain() {
        char buffer[4096];
        while (master_ >= 0 && read(master_, buffer, sizeof buffer) > 0) {
        }
    }
    void HangUp() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    std::string path_;
};

class CountingOwner : public BoardLinkOwner {
  public:
    void PostSwitchState(uint16_t) override { ++posted; }
    std::atomic<int> posted{0};
};

const std::string kAnswer = "\x02"
                            "C0235A5\x03";

enum class Line { Quiet, Flooded, HangsUp };

struct CycleCase {
    const char* name;
    Line line;
};

class LinkCycles : public testing::TestWithParam<CycleCase> {};

TEST_P(LinkCycles, LeaveNoThreadOrDescriptorBehind) {
    const Line line = GetParam().line;
    auto board = std::make_unique<BoardEnd>();
    ASSERT_FALSE(board->Path().empty());
    CountingOwner owner;
    // A flood of answers, from a thread of its own, for as long as the test runs.
    std::atomic<bool> flooding{line == Line::Flooded};
    std::thread flood;
    StartRuntimeHelpers();
    const size_t descriptorsBefore = OpenDescriptors();
    const size_t threadsBefore = SettledThreads();
    if (line == Line::Flooded)
        flood = std::thread([&] {
            while (flooding) {
                if (!board->Offer(kAnswer + "noise\x03" + kAnswer))
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    int answered = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        if (line == Line::HangsUp) board = std::make_unique<BoardEnd>();
        BoardLink link(board->Path(), &owner);
        ASSERT_TRUE(link.IsConnected()) << "cycle " << cycle;
        if (line == Line::Quiet) {
            // The connection works: an answer comes in, a command goes out.
            const int before = owner.posted;
            board->Offer(kAnswer);
            for (int wait = 0; wait < 5000 && owner.posted == before; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            answered += owner.posted > before;
            EXPECT_TRUE(link.Write(kAnswer));
            board->Drain();
        }
        if (line == Line::HangsUp) board->HangUp();
        if (cycle % 2) link.Close(); // closed explicitly, or by the destructor
    }
    flooding = false;
    if (flood.joinable()) flood.join();
    if (line == Line::Quiet) {
        EXPECT_EQ(answered, kCycles);
    }
    if (line == Line::Flooded) {
        EXPECT_GT(owner.posted, 0);
    }

    // The board end is the test's own; everything the links made must be gone.
    if (line == Line::HangsUp) board.reset();
    EXPECT_LE(SettledThreads(), threadsBefore); // none left behind
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore - (line == Line::HangsUp ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Lines, LinkCycles,
                         testing::Values(CycleCase{"Quiet", Line::Quiet},
                                         CycleCase{"Flooded", Line::Flooded},
                                         CycleCase{"HangsUp", Line::HangsUp}),
                         [](const auto& info) { return std::string(info.param.name); });

// One link object opened again and again (a reconnect on the same link) also lets go of each
// earlier port and reader.
TEST(LinkReopen, ReopeningOneLinkLeavesNothingBehind) {
    BoardEnd first, second;
    CountingOwner owner;
    StartRuntimeHelpers();
    const size_t descriptorsBefore = OpenDescriptors();
    const size_t threadsBefore = SettledThreads();
    {
        BoardLink link(first.Path(), &owner);
        for (int cycle = 0; cycle < kCycles; ++cycle)
            ASSERT_TRUE(link.Open(cycle % 2 ? first.Path() : second.Path(), &owner)) << cycle;
    }
    EXPECT_LE(SettledThreads(), threadsBefore); // none left behind
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

} // namespace
