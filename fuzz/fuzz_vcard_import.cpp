// Reads arbitrary bytes as a vCard file and builds the imported book: neither may crash, every
// card read becomes one entry with an identity, and no field exceeds its capacity.
#include "book/EntryUid.h"
#include "book/PhoneBook.h"
#include "exchange/VCard.h"

#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto read = cardix::ReadVCards(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                                   cardix::ShortDateFormat{});
    auto* cards = std::get_if<cardix::VCardImport>(&read);
    if (!cards)
        return 0;
    if (cards->entries.empty() || cards->losses.size() > cardix::kVCardLossLimit)
        std::abort();
    const std::size_t count = cards->entries.size();
    cardix::PhoneBook book{cardix::SortContext{}};
    cardix::BuildVCardBook(std::move(*cards), book);
    if (std::size_t(book.EntryCount()) != count)
        std::abort();
    for (const cardix::TEntryRecord* entry : book.SortView().Entries()) {
        if (!cardix::StoredUid(*entry))
            std::abort();
        for (const cardix::TextFieldDef& def : cardix::kTextFields)
            if (entry->Text(def.id).size() > def.capacity)
                std::abort();
    }
    return 0;
}
