#include "book/EntryUid.h"

#include <QByteArray>
#include <QUuid>

#include <algorithm>
#include <charconv>

namespace cardix {
namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";

std::string Urn(const QUuid& uuid)
{
    std::string out(kUrnPrefix);
    out += uuid.toString(QUuid::WithoutBraces).toStdString();
    return out;
}

// The name space of the identities derived from an entry's content (itself a name-based UUID of
// "Cardix 97" in the URL name space, fixed once and for all).
const QUuid& DerivedNamespace()
{
    static const QUuid ns = QUuid::createUuidV5(QUuid(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8")),
                                                QByteArrayLiteral("Cardix 97"));
    return ns;
}

}  // namespace

std::string NewUid()
{
    return Urn(QUuid::createUuid());
}

bool ValidUid(std::string_view text)
{
    return !text.empty() && text.size() <= FieldDef(EntryField::ReservedText).capacity
           && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::optional<std::string_view> StoredUid(const TEntryRecord& entry)
{
    const std::string_view text = entry.Text(EntryField::ReservedText);
    if (!ValidUid(text))
        return std::nullopt;
    return text;
}

std::string DerivedUid(const TEntryRecord& entry)
{
    // Every text with its length before it, so that no two different entries give the same bytes.
    std::string content;
    content.reserve(1024);
    char number[16];
    for (const TextFieldDef& def : kTextFields) {
        const std::string_view text = entry.Text(def.id);
        const auto end = std::to_chars(number, number + sizeof number, text.size()).ptr;
        content.append(number, end).push_back(':');
        content.append(text);
    }
    for (int i = 0; i < kFlagCount; ++i)
        content.push_back(entry.Flag(i) ? '1' : '0');
    content.push_back(':');
    content.append(number, std::to_chars(number, number + sizeof number, entry.SexValue()).ptr);
    return Urn(QUuid::createUuidV5(DerivedNamespace(), QByteArray::fromRawData(content.data(), qsizetype(content.size()))));
}

std::string EntryUid(const TEntryRecord& entry)
{
    if (const auto stored = StoredUid(entry))
        return std::string(*stored);
    return DerivedUid(entry);
}

std::string RepeatedUid(std::string_view uid, int occurrence)
{
    QByteArray content(uid.data(), qsizetype(uid.size()));
    content.append('#').append(QByteArray::number(occurrence));
    return Urn(QUuid::createUuidV5(DerivedNamespace(), content));
}

void GiveNewUid(TEntryRecord& entry)
{
    entry.SetText(EntryField::ReservedText, NewUid());
}

}  // namespace cardix
