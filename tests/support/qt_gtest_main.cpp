#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Tests of Qt code run with an application object, so event loops, timers and coroutines work,
// and with test-mode standard paths so nothing touches the user's folders.
int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
