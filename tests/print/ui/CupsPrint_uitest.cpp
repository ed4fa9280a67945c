#include "book/BookOptions.h"
#include "print/BookLayout.h"
#include "print/ui/PrintCommands.h"
#include "support/CupsServer.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

namespace cardix {
namespace {

const QString kQueue = QStringLiteral("CardixPDF");
// Set in the child process that prints; libcups reads CUPS_SERVER once, before Qt's first printer
// call, so printing happens in a process started with it.
const char* const kChildTitle = "CARDIX_CUPS_JOB_TITLE";
const char* const kPagesMarker = "printed pages: ";

// The child: the queue is listed, ready, and takes a three-entry address book.
void PrintThroughTheQueue()
{
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    ASSERT_TRUE(queues.contains(kQueue)) << queues.join(QLatin1Char(' ')).toStdString();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(kQueue);
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    ASSERT_TRUE(PrinterReady(printer));
    printer.setDocName(qEnvironmentVariable(kChildTitle));

    std::vector<std::unique_ptr<TEntryRecord>> owned;
    std::vector<TEntryRecord*> entries;
    for (const char* name : {"Bernard", "Dupont", "Tremblay"}) {
        owned.push_back(std::make_unique<TEntryRecord>(test::Person(name, "Jean")));
        entries.push_back(owned.back().get());
    }
    LayoutSettings settings;
    settings.dateFormat = ShortDateFormat::FromPattern("dd/MM/yyyy");
    const std::unique_ptr<BookLayout> layout = CreateBookLayout(2, settings);
    ASSERT_NE(layout, nullptr);
    layout->Title = QStringLiteral("Famille");
    layout->SetEntries(entries);
    TBookOptions options;
    const auto result = layout->Print(printer, QStringLiteral("famille.cxd"), PrintRange{}, options);
    ASSERT_TRUE(result.has_value());
    EXPECT_GT(result->printed, 1);  // the cover and the letter pages
    std::cout << kPagesMarker << result->printed << std::endl;
}

// Pages of a PDF: its page objects, not the page tree's /Type /Pages nodes.
int PdfPageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(pdf).count(page));
}

TEST(CupsPrint, ABookPrintedToACupsPdfQueueComesOutWithItsPages)
{
    if (qEnvironmentVariableIsSet(kChildTitle))
        return PrintThroughTheQueue();

    test::CupsServer server;
    QString problem;
    if (!server.Start(problem))
        GTEST_SKIP() << problem.toStdString();
    ASSERT_TRUE(server.AddPdfQueue(kQueue, problem)) << problem.toStdString();

    // cups-pdf names the file after the job's title: a title of this run alone finds it.
    const QString title = QStringLiteral("cardixcups%1").arg(QCoreApplication::applicationPid());
    const QString folder = test::CupsServer::AnonymousOutput(kQueue);
    const auto ours = [&] {
        return QDir(folder).entryList({title + QStringLiteral("*.pdf")}, QDir::Files);
    };
    for (const QString& old : ours())
        QFile::remove(QDir(folder).filePath(old));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), server.Socket());
    // A user the system does not know: cups-pdf writes the job, as its anonymous user, to its
    // shared folder, whoever runs the test.
    environment.insert(QStringLiteral("CUPS_USER"), QStringLiteral("cardix-test-anonyme"));
    environment.insert(QString::fromLatin1(kChildTitle), title);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
    const bool finished = child.waitForFinished(60000);
    if (!finished) {
        child.kill();
        child.waitForFinished(3000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << output.toStdString() << server.ErrorLog().toStdString();
    const QRegularExpressionMatch printed =
        QRegularExpression(QString::fromLatin1(kPagesMarker) + QStringLiteral("(\\d+)")).match(output);
    ASSERT_TRUE(printed.hasMatch()) << output.toStdString();

    ASSERT_TRUE(server.WaitForJobs(20000)) << "the job did not end within 20 s\n" << server.ErrorLog().toStdString();
    // The folder is the machine's: the job's files are read, then removed.
    const QStringList files = ours();
    QByteArray bytes;
    for (const QString& name : files) {
        QFile pdf(QDir(folder).filePath(name));
        if (bytes.isEmpty() && pdf.open(QIODevice::ReadOnly))
            bytes = pdf.readAll();
        pdf.remove();
    }
    ASSERT_EQ(files.size(), 1) << "one PDF of the job expected in " << folder.toStdString() << "\n"
                               << server.ErrorLog().toStdString();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_EQ(PdfPageCount(bytes), printed.captured(1).toInt());
}

}  // namespace
}  // namespace cardix
