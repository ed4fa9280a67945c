#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Every test runs with the French (Canada) locale pinned: sorts and dates depend on it.
int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
