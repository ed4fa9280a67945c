#include "book/EntryUid.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <array>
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
    // A random (version 4) UUID from a generator seeded once from the system's entropy: an import
    // of 100,000 rows would otherwise ask the system for randomness 100,000 times.
    thread_local QRandomGenerator64 random = QRandomGenerator64::securelySeeded();
    std::array<unsigned char, 16> bytes;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const quint64 value = random.generate();
        for (std::size_t k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<unsigned char>(value >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(kUrnPrefix);
    out.reserve(kUrnPrefix.size() + 36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0x0F]);
    }
    return out;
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
