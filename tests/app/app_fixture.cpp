#include "app_fixture.h"

#include "app/app_settings.h"
#include "app/child_view.h"
#include "board/sc1602_controller.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

void AppFixture::SetUp() {
    ASSERT_TRUE(profileDir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profileDir.path());
}

void AppFixture::TearDown() {
    app.reset();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
}

void AppFixture::Store(const QString& key, const QVariant& value) {
    std::unique_ptr<QSettings> store = OpenProfileStore();
    store->setValue(QStringLiteral("APP/") + key, value);
    store->sync();
}

void AppFixture::StoreFile(const QByteArray& contents) {
    const QString path = OpenProfileStore()->fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
}

void AppFixture::Start() {
    app = std::make_unique<CCorvaneApp>();
    app->SetPacing([this] { return now; }, [this](uint32_t ms) { now += ms; });
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->MainFrame(), nullptr);
    Cpu().MaximumSpeed = true;
}

void AppFixture::LoadDemo() {
    ASSERT_TRUE(Frame().LoadRom(QStringLiteral(DEMO_MOT)));
}

void AppFixture::RunSlices(int count) {
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(app->PumpPass());
        now += 20;
    }
}

uint8_t AppFixture::Io(uint8_t low) const {
    return Cpu().IoByte(low);
}

std::string AppFixture::LcdLine(int line) const {
    return LcdLineText(Frame().View()->Lcd()->Lcd(), line);
}

void AppFixture::WithModal(const std::function<void()>& action,
                           const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !answered) {
            answered = true;
            answer(modal);
        }
    });
    poll.start(5);
    action();
    poll.stop();
    EXPECT_TRUE(answered) << "no modal dialog opened";
}
