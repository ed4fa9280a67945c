// Opens arbitrary bytes as a phone book; the seeds are books of the earlier versions, so the
// mutations exercise their readers on truncated records, long length bytes and random texts.
#include "book/BookFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

class SilentHost final : public cardix::BookHost {
public:
    void ShowMessage(const QString&) override {}
    bool AskPassword(const std::string&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return 0;
    SilentHost host;
    cardix::PhoneBook book(cardix::SortContext{cardix::KeyCollator(),
                                               cardix::ShortDateFormat::FromPattern("dd/MM/yyyy")});
    cardix::OpenCardixBook(book, device, QStringLiteral("fuzz.cxd"), host, cardix::BookSettings{});
    return 0;
}
