#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Every test runs with the French (Canada) locale pinned: sorts and dates depend on it.
int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    // Printed pages draw text, which needs a GUI application; test discovery runs without a
    // display, so the offscreen platform stands in when none is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
