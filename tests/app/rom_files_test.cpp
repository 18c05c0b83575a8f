// ROM files reaching Corvane: the load's messages (why a file is refused, which records of a
// loaded file are damaged), a ROM named on the command line, a ROM file dropped on the window,
// and the recent ROM files in the ファイル menu with the open dialog starting beside them.

#include "app_fixture.h"

#include "app/child_view.h"
#include "core/h83048f.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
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
    // A copy of the demo firmware under `name`.
    QString DemoCopy(const QString& name) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(DEMO_MOT), path));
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

    // The ファイル menu as text: "-" for a separator.
    QStringList FileMenu() const {
        QStringList items;
        for (QAction* item : Frame().menuBar()->actions()[0]->menu()->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return items;
    }

    // The recent file entry `index` (from 0) as the menu holds it now, or null.
    QAction* RecentEntry(int index) const {
        const QString name = QString::number(ID_FILE_MRU_FILE1 + index);
        for (QAction* item : Frame().menuBar()->actions()[0]->menu()->actions())
            if (item->objectName() == name) return item;
        return nullptr;
    }

    // A drag of `paths` entering the board view and, when `drop`, dropped there; returns
    // whether the window took the drag.
    bool Drag(const QStringList& paths, bool drop) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QWidget* view = Frame().View();
        const QPoint at(view->width() / 2, view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        if (!enter.isAccepted() || !drop) return enter.isAccepted();
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &dropped);
        return dropped.isAccepted();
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

TEST_F(RomFiles, DroppedRomFileLoadsAsTheLoadCommandDoes) {
    Start();
    const QString notes = Write("notes.txt", "S1051000ABCD72\n");
    EXPECT_FALSE(Drag({notes}, false)) << "only .mot and .s files are taken";
    EXPECT_FALSE(Frame().RomLoaded());

    const QString rom = DemoCopy(QStringLiteral("DEMO.MOT"));
    EXPECT_TRUE(Drag({notes, rom}, true)) << "the ROM file among the dropped ones";
    EXPECT_FALSE(Frame().RomLoaded()) << "the load follows once the drop has ended";
    QCoreApplication::processEvents();
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Cpu().PC, Cpu().Read32(0) & 0xFFFFFF);
    EXPECT_EQ(Frame().RecentRoms(), QStringList{rom});

    // A dropped file that does not load says so as the load command does.
    const QString bad = Write("bad.s", "hello\n");
    const Message m = Answered([&] {
        ASSERT_TRUE(Drag({bad}, true));
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(m.text, kLoadFailed);
    EXPECT_FALSE(Frame().RomLoaded());
}

// An ELF executable of the h8300-elf tools is a ROM file too, dropped or opened, with its own
// symbols.
TEST_F(RomFiles, DroppedElfFileLoadsWithItsSymbols) {
    Start();
    const QString elf = QStringLiteral(ELF_DIR "/hello.elf");
    EXPECT_TRUE(Drag({elf}, true));
    QCoreApplication::processEvents();
    ASSERT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Cpu().PC, 0x100u);
    EXPECT_TRUE(Frame().statusBar()->currentMessage().startsWith(
        QStringLiteral("シンボル: hello.elf から ")))
        << Frame().statusBar()->currentMessage().toStdString();
    ASSERT_NE(Frame().Debugger().Symbols(), nullptr);
    EXPECT_NE(Frame().Debugger().Symbols()->Find("main"), nullptr);
}

TEST_F(RomFiles, LastFiveRomsInTheFileMenuMostRecentFirstAndKept) {
    Start();
    EXPECT_EQ(FileMenu(), (QStringList{"ROM読込(&O)...", "アプリケーションの終了(&X)"}));
    QStringList roms;
    for (int i = 1; i <= 6; ++i)
        roms << DemoCopy(QStringLiteral("rom%1.mot").arg(i));
    for (const QString& rom : roms)
        ASSERT_TRUE(Frame().LoadRom(rom));
    ASSERT_TRUE(Frame().LoadRom(roms[3])); // loaded again: back to the top
    const QStringList expected{roms[3], roms[5], roms[4], roms[2], roms[1]};
    EXPECT_EQ(Frame().RecentRoms(), expected);
    QStringList menu{"ROM読込(&O)...", "-"};
    for (int i = 0; i < 5; ++i)
        menu << QStringLiteral("&%1 %2").arg(i + 1).arg(expected[i]);
    menu << "-"
         << "アプリケーションの終了(&X)";
    EXPECT_EQ(FileMenu(), menu);

    // Kept across a restart; an entry loads its file.
    app.reset();
    Start();
    EXPECT_EQ(Frame().RecentRoms(), expected);
    EXPECT_EQ(FileMenu(), menu);
    ASSERT_NE(RecentEntry(2), nullptr);
    RecentEntry(2)->trigger();
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Frame().RecentRoms().constFirst(), roms[4]);

    // An entry whose file is gone says so and leaves the list.
    ASSERT_TRUE(QFile::remove(roms[2]));
    ASSERT_NE(RecentEntry(3), nullptr);
    const Message m = Answered([&] { RecentEntry(3)->trigger(); });
    EXPECT_EQ(m.details, roms[2] + ": no such file");
    EXPECT_EQ(Frame().RecentRoms(), (QStringList{roms[4], roms[3], roms[5], roms[1]}));
    EXPECT_EQ(FileMenu().size(), 2 + 2 + 4);
}

TEST_F(RomFiles, OpenDialogStartsInTheFolderOfTheLastRom) {
    Start();
    const QString sub = dir.filePath(QStringLiteral("firmware"));
    ASSERT_TRUE(QDir().mkpath(sub));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_MOT), sub + "/demo.mot"));
    ASSERT_TRUE(Frame().LoadRom(sub + "/demo.mot"));
    QString folder;
    WithModal([&] { Command(ID_FILE_LOAD_ROM).trigger(); },
              [&](QWidget* modal) {
                  auto* dialog = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(dialog, nullptr);
                  folder = dialog->directory().absolutePath();
                  static_cast<QDialog*>(dialog)->reject();
              });
    EXPECT_EQ(folder, QDir(sub).absolutePath());
}

} // namespace
