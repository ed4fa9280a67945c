// Feeds arbitrary bytes to the phone book reader as a file of any version.
#include "book/BookFile.h"

#include <QBuffer>

#include <cstdint>

namespace {

class SilentHost final : public cardix::BookHost {
public:
    void ShowMessage(const QString&) override {}
    bool AskPassword(const std::string& expected) override { return expected.size() % 2 == 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const cardix::SortContext context{
        cardix::KeyCollator(QLocale(QLocale::French, QLocale::Canada), true),
        cardix::ShortDateFormat::FromPattern("dd/MM/yyyy")};
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    cardix::PhoneBook book(context);
    SilentHost host;
    cardix::OpenCardixBook(book, buffer, QStringLiteral("fuzz.cxd"), host, cardix::BookSettings{});
    if (book.EntryCount() > 0) {
        QByteArray out;
        QBuffer sink(&out);
        sink.open(QIODevice::WriteOnly);
        cardix::WriteCardixBook(book, sink, host);
    }
    return 0;
}
