// GoogleTest main for the application tests: one QApplication for the whole run, on the
// offscreen platform (with the screens the tests ask for) unless the environment asks for
// another.

#include <QApplication>
#include <gtest/gtest.h>

#ifndef TEST_QPA_PLATFORM
#define TEST_QPA_PLATFORM "offscreen"
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", TEST_QPA_PLATFORM);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
