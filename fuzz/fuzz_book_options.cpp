// Reads arbitrary bytes as a book options file, then writes the result back and reads it again:
// the reader must neither crash nor read past the data, and what it gives must survive a write.
#include "book/BookOptions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cardix::TBookOptions options;
    cardix::ResetBookOptions(options, QDate(2024, 5, 17));
    (void)cardix::DecodeBookOptions(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), options);
    const QByteArray encoded = cardix::EncodeBookOptions(options);
    if (encoded.size() != qsizetype(cardix::kBookOptionsSize))
        std::abort();
    cardix::TBookOptions again;
    cardix::ResetBookOptions(again, QDate(2024, 5, 17));
    if (cardix::DecodeBookOptions(encoded, again))
        std::abort();
    again.Version = options.Version;  // reading always leaves "2.70"
    if (cardix::EncodeBookOptions(again) != encoded)
        std::abort();
    (void)cardix::BookOptionsToJson(options);
    return 0;
}
