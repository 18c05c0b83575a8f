#pragma once

#include <QPixmap>
#include <QWidget>

// Notification codes that the board widgets send to the board view.
enum BoardNotification {
    kNotifyPressed = 0, // tact switch pressed, or DIP switch changed
    kNotifyReleased = 1 // tact switch released
};

// A device on the board drawn from pictures: a borderless child of the board view at a fixed
// position, as large as its first picture. It tells the view what the user did through
// Notify, which is delivered synchronously (connect it with a direct connection).
class CBoardControl : public QWidget {
    Q_OBJECT

  public:
    int ControlId() const { return controlId_; }

  signals:
    void Notify(int controlId, int code, CBoardControl* control);

  protected:
    CBoardControl(QWidget* parent, int controlId, QPoint position, QSize size);
    void SendNotify(int code) { emit Notify(controlId_, code, this); }

  private:
    int controlId_;
};

// A picture from Corvane's resources.
QPixmap LoadBoardPicture(const char* path);
