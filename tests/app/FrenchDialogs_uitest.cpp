#include "app/FrenchTranslations.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace cardix {
namespace {

// Qt's standard buttons are translated by the program, whatever the system's language.
TEST(FrenchDialogs, StandardButtonsSpeakFrench)
{
    ASSERT_TRUE(InstallFrenchTranslations()) << "qtbase_fr is not installed (qt6-translations-l10n)";
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {
        {QDialogButtonBox::Cancel, "Annuler"},
        {QDialogButtonBox::Yes, "&Oui"},
        {QDialogButtonBox::No, "&Non"},
        {QDialogButtonBox::Close, "Fermer"},
    };
    for (const auto& c : cases) {
        QDialogButtonBox box(c.button);
        EXPECT_EQ(box.button(c.button)->text().toStdString(), c.text);
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("Cardix Pro 97"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text().toStdString(), "Annuler");
}

}  // namespace
}  // namespace cardix
