#include "book/BookOptions.h"
#include "book/Cp1252.h"
#include "print/ui/TPrintAnEnveloppe.h"
#include "print/ui/TPrintGauge.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace cardix {
namespace {

using test::Child;

QString S(const char* text) { return QString::fromUtf8(text); }

class PrintAnEnveloppeTest : public ::testing::Test {
protected:
    PrintAnEnveloppeTest()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("envelope.pdf")));
        entry.SetText(EntryField::FirstName, "Luc");
        entry.SetText(EntryField::LastName, ToCp1252(S("Côté")).value());
        entry.SetText(EntryField::Town, ToCp1252(S("Montréal")).value());
        ResetBookOptions(options);
        dialog.SetSources(&entry, options, LayoutSettings{});
    }

    // The dialog shown and active, so that focus leaves boxes as it does on a desktop.
    void Activate()
    {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    QTemporaryDir dir;
    QPrinter printer;
    TEntryRecord entry = TEntryRecord::Default();
    TBookOptions options;
    TPrintAnEnveloppe dialog{printer, nullptr};
};

TEST_F(PrintAnEnveloppeTest, ControlsStartAsDesignedAndTheChoiceComesBack)
{
    EXPECT_EQ(dialog.windowTitle(), S(" Imprimer une enveloppe"));
    const std::pair<const char*, const char*> radios[] = {
        {"rbSenderPers", "Utiliser votre adresse personnelle"}, {"rbSenderBus", "Utiliser votre adresse de compagnie"},
        {"rbSenderNone", "Aucun"}, {"rbDestPers", "Uiliser l'adresse personnelle"},
        {"rbDestBus", "Utiliser l'adresse d'affaire"}, {"rbDestNone", "Aucun"},
        {"rbEnvFormat1", "Enveloppe #10 4 1/8 x 9 1/2 in  (103 x 240 mm)"},
        {"rbEnvFormat2", "Enveloppe 3 5/8 x 6 3/8 in  (90 x 160 mm)"},
    };
    for (const auto& [name, text] : radios)
        EXPECT_EQ(Child<QRadioButton>(dialog, name)->text(), S(text)) << name;
    for (const char* name : {"rbSenderPers", "rbDestPers", "rbEnvFormat1"})
        EXPECT_TRUE(Child<QRadioButton>(dialog, name)->isChecked()) << name;
    auto* copies = Child<QSpinBox>(dialog, "ebxNbCopies");
    EXPECT_EQ(copies->text(), S("1"));
    EXPECT_EQ(copies->minimum(), 0);
    EXPECT_EQ(Child<QPushButton>(dialog, "btnPrinterSetup")->text(), S("Confi&g. Imprimante"));
    EXPECT_EQ(Child<QPushButton>(dialog, "CancelButton")->text(), S("&Annuler"));
    auto* print = Child<QPushButton>(dialog, "PrintButton");
    EXPECT_EQ(print->text(), S("&Imprimer"));
    EXPECT_TRUE(print->isDefault());
    EXPECT_EQ(dialog.Choice(), EnvelopeChoice{});

    QSignalSpy setup(&dialog, &TPrintAnEnveloppe::PrinterSetupRequested);
    Child<QPushButton>(dialog, "btnPrinterSetup")->click();
    EXPECT_EQ(setup.count(), 1);

    const EnvelopeChoice business{EnvelopeSender::None, EnvelopeRecipient::Company, 2, 4};
    dialog.SetChoice(business);
    EXPECT_EQ(dialog.Choice(), business);
    Activate();
    dialog.adjustSize();
    dialog.grab().save(QStringLiteral("/tmp/print-an-enveloppe.png"));
}

TEST_F(PrintAnEnveloppeTest, TheCopiesBoxKeepsTheNumberItsDigitsMakeWhenLeft)
{
    Activate();
    auto* copies = Child<QSpinBox>(dialog, "ebxNbCopies");
    auto* edit = copies->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    auto* format = Child<QRadioButton>(dialog, "rbEnvFormat2");
    const std::pair<const char*, const char*> cases[] = {{"2a", "2"}, {"", "0"}, {"x3y1", "31"}, {"007", "7"}};
    for (const auto& [typed, left] : cases) {
        copies->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, S(typed));
        EXPECT_EQ(copies->text(), S(typed));  // the box takes what is typed until it is left
        EXPECT_EQ(dialog.Choice().copies, QString::fromUtf8(left).toInt()) << typed;  // read before leaving too
        format->setFocus();
        EXPECT_EQ(copies->text(), S(left)) << typed;
        EXPECT_EQ(copies->value(), QString::fromUtf8(left).toInt()) << typed;
    }
    // The up-down moves from the number left in the box.
    copies->stepUp();
    EXPECT_EQ(copies->text(), S("8"));
}

TEST_F(PrintAnEnveloppeTest, PrintMakesOneJobPerCopyBeforeClosing)
{
    struct Seen {
        int copy, copies;
        QString label;
        int percent;
    };
    std::vector<Seen> seen;
    QObject::connect(&dialog, &TPrintAnEnveloppe::CopyPrinted, [&](int copy, int copies) {
        const auto* gauge = dialog.findChild<TPrintGauge*>();
        ASSERT_NE(gauge, nullptr);
        EXPECT_TRUE(gauge->isVisible());
        seen.push_back({copy, copies, gauge->Label(), gauge->Percent()});
    });

    dialog.SetChoice({EnvelopeSender::Personal, EnvelopeRecipient::Personal, 1, 3});
    Activate();
    Child<QPushButton>(dialog, "PrintButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].copy, i + 1);
        EXPECT_EQ(seen[i].copies, 3);
        EXPECT_EQ(seen[i].label, QStringLiteral("Enveloppe%1 sur 3").arg(i + 1));
        EXPECT_EQ(seen[i].percent, (i + 1) * 100 / 3);
    }
    EXPECT_EQ(printer.docName(), S("Enveloppe"));
    // Each copy is a job of its own: the file holds the last one, a single page.
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);
    pdf.close();
    EXPECT_EQ(dialog.findChild<TPrintGauge*>(), nullptr);

    // No copy: nothing printed, and the dialog still closes.
    ASSERT_TRUE(QFile::remove(printer.outputFileName()));
    seen.clear();
    dialog.SetChoice({EnvelopeSender::Personal, EnvelopeRecipient::Personal, 1, 0});
    dialog.setResult(QDialog::Rejected);
    Activate();
    Child<QPushButton>(dialog, "PrintButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));
}

}  // namespace
}  // namespace cardix
