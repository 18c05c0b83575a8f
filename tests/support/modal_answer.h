#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Runs `action`, which opens a modal dialog, and calls `answer` with the dialog once it is up;
// fails the test when no modal dialog opened.
inline void WithModal(const std::function<void()>& action,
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
