// ROM files reaching Corvane: the load's messages (why a file is refused, which records of a
// loaded file are damaged) and a ROM named on the command line.

#include "app_fixture.h"

#include "core/h83048f.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

// Corvane's own lines of what went to standard error, without what the Qt platform adds.
std::string OwnLines(const std::string& text) {
    std::istringstream lines(text);
    std::string own;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("corvane: ")) own += line + "\n";
    return own;
}

// A message box's text and the details below it.
struct Message {
    QString text, details;
};

class RomFiles : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    QString Write(const QString& name, const char* text) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << text;
        return path;
    }
    // Runs `action`, answering the message box it opens; what the box said, and what went to
    // standard error meanwhile.
    Message Answered(const std::function<void()>& action, std::string* err = nullptr) {
        Message message;
        testing::internal::CaptureStderr();
        WithModal(action, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Corvane"));
            message = {box->text(), box->informativeText()};
            EXPECT_FALSE(app->PumpPass()) << "no slice while the message box is open";
            box->accept();
        });
        if (err)
            *err = OwnLines(testing::internal::GetCapturedStderr());
        else
            testing::internal::GetCapturedStderr();
        return message;
    }

    QTemporaryDir dir;
};

const QString kLoadFailed = QStringLiteral("ROM読み込みに失敗しました");

TEST_F(RomFiles, RefusedFileSaysWhyInTheBoxAndOnStandardError) {
    Start();
    const QString folder = dir.filePath(QStringLiteral("roms"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct Case {
        QString path, reason;
    } cases[] = {
        {dir.filePath("missing.mot"), dir.filePath("missing.mot") + ": no such file"},
        {folder, folder + ": a folder, not a file"},
        {Write("empty.mot", ""), dir.filePath("empty.mot") + ": empty file"},
        {Write("hex.mot", ":10010000214601360121470136007EFE09D2190140\n"),
         dir.filePath("hex.mot") + ":1: not an S-record (the first line must begin with \"S\")"},
    };
    for (const Case& c : cases) {
        std::string err;
        const Message m = Answered([&] { EXPECT_FALSE(Frame().LoadRom(c.path)); }, &err);
        EXPECT_EQ(m.text, kLoadFailed);
        EXPECT_EQ(m.details, c.reason);
        EXPECT_EQ(err, "corvane: cannot load ROM file " + c.reason.toStdString() + "\n");
        EXPECT_FALSE(Frame().RomLoaded());
    }
}

TEST_F(RomFiles, DamagedRecordsLoadAndAreToldInOneBox) {
    Start();
    const QString path = Write("damaged.mot", "S1051000ABCD00\n"  // bad checksum
                                              "S1130100AABBCCD\n" // line ends early
                                              "S105100400000A\n"  // bad checksum
                                              "S9030000FC\n");
    std::string err;
    const Message m = Answered([&] { EXPECT_TRUE(Frame().LoadRom(path)); }, &err);
    EXPECT_EQ(m.text, QStringLiteral("ROMを読み込みましたが、不正なレコードがあります"));
    EXPECT_EQ(m.details, path + ":1: bad checksum (2 records in all); loaded as read\n" + path +
                             ":2: short record (1 record in all); only complete data bytes loaded");
    const std::string p = path.toStdString();
    EXPECT_EQ(err, "corvane: warning: " + p +
                       ":1: bad checksum (2 records in all); loaded as read\n"
                       "corvane: warning: " +
                       p + ":2: short record (1 record in all); only complete data bytes loaded\n");
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Cpu().Read8(0x1000), 0xAB);
    EXPECT_TRUE(Command(ID_MPU_RUN).isEnabled());
}

TEST_F(RomFiles, CleanRomLoadsWithoutABox) {
    Start();
    testing::internal::CaptureStderr();
    LoadDemo();
    EXPECT_EQ(OwnLines(testing::internal::GetCapturedStderr()), "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// `corvane some-file.mot --run` with a file that does not load: the window is up, the box
// tells why, the terminal too, and nothing runs.
TEST_F(RomFiles, CommandLineRomThatFailsSaysWhy) {
    Start();
    const QString path = Write("notes.mot", "these are notes\n");
    std::string err;
    const Message m = Answered([&] { app->LoadCommandLineRom(path, true); }, &err);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(m.text, kLoadFailed);
    const QString reason = path + ":1: not an S-record (the first line must begin with \"S\")";
    EXPECT_EQ(m.details, reason);
    EXPECT_EQ(err, "corvane: cannot load ROM file " + reason.toStdString() + "\n");
    EXPECT_FALSE(Frame().RomLoaded());
    EXPECT_FALSE(app->RunFlag());

    app->LoadCommandLineRom(QStringLiteral(DEMO_MOT), true);
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_TRUE(app->RunFlag()) << "--run starts a ROM that loaded";
}

} // namespace
