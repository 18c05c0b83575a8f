#include "board/ui/board_control.h"

#include "resources/corvane_resources.h"

CBoardControl::CBoardControl(QWidget* parent, int controlId, QPoint position, QSize size)
    : QWidget(parent), controlId_(controlId) {
    setGeometry(QRect(position, size));
    setObjectName(QString::number(controlId));
    show();
}

QPixmap LoadBoardPicture(const char* path) {
    InitCorvaneResources();
    return QPixmap(QString::fromLatin1(path));
}
