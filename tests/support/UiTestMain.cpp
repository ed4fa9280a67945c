#include "app/FrenchTranslations.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Window tests run on the offscreen platform with the French (Canada) locale pinned, and Qt's
// own dialogs in French as in the program.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    QApplication app(argc, argv);
    cardix::InstallFrenchTranslations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
