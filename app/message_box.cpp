#include "app/message_box.h"

#include "app/app_settings.h"

#include <QMessageBox>

void ShowAppMessage(QWidget* parent, const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationName), text,
                    QMessageBox::Ok, parent);
    box.setInformativeText(details);
    box.exec();
}
