#include "book/EarlierVersions.h"

#include "book/BookMessages.h"

namespace cardix {

void ReadEarlierVersion(BookVersion version, QIODevice& device, PhoneBook& book, ReadContext& context)
{
    Q_UNUSED(version);
    Q_UNUSED(device);
    Q_UNUSED(book);
    context.host.ShowMessage(QStringLiteral("Cette version de fichier Cardix n'est pas encore prise en charge"));
}

}  // namespace cardix
