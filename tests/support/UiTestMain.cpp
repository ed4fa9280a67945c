#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Window tests run on the offscreen platform with the French (Canada) locale pinned.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
