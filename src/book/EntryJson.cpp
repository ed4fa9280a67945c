/*
 * Converts entries to and from JSON. EntriesToJson builds the text by hand, keys in kTextFields
 * order followed by Flags and Sex, and turns each Windows-1252 text into Unicode before escaping
 * it with JsonString. EntriesFromJson parses with QJsonDocument, starts each entry as a copy of
 * the model, and applies only the keys the object holds. It stops at the first value it refuses
 * and then returns that Error instead of any entries.
 */
#include "book/EntryJson.h"

#include "book/Cp1252.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cardix {

QByteArray JsonString(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                out += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
            } else {
                out += QString(ch).toUtf8();
            }
        }
    }
    out += '"';
    return out;
}

QByteArray EntriesToJson(std::span<const TEntryRecord* const> entries)
{
    QByteArray out = "[";
    bool firstEntry = true;
    for (const TEntryRecord* e : entries) {
        out += firstEntry ? "\n  {" : ",\n  {";
        firstEntry = false;
        for (const auto& def : kTextFields) {
            out += "\n    \"";
            out += def.name;
            out += "\": ";
            out += JsonString(FromCp1252(e->Text(def.id)));
            // Every text field ends with a comma because Flags and Sex always follow it.
            out += ',';
        }
        out += "\n    \"Flags\": [";
        for (int i = 0; i < kFlagCount; ++i)
            out += (i ? ", " : "") + QByteArray(e->Flag(i) ? "true" : "false");
        out += "],\n    \"Sex\": " + QByteArray::number(e->SexValue()) + "\n  }";
    }
    // An empty list gives "[]\n". Otherwise each object starts on its own line, indented by two
    // spaces, and the closing bracket gets a line of its own.
    out += entries.empty() ? "]\n" : "\n]\n";
    return out;
}

std::variant<std::vector<TEntryRecord>, Error> EntriesFromJson(const QByteArray& json,
                                                               const TEntryRecord& model)
{
    const auto refuse = [](const QString& text) { return Error{ErrorCode::BadInput, text}; };
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("JSON illisible à la position %1 : %2")
                          .arg(parse.offset)
                          .arg(parse.errorString()));
    if (!doc.isArray())
        return refuse(QStringLiteral("Le JSON doit être un tableau d'entrées"));
    std::vector<TEntryRecord> entries;
    const QJsonArray array = doc.array();
    entries.reserve(std::size_t(array.size()));
    // Each entry is completed before it is pushed, and a refusal returns at once, so the caller
    // never gets part of a list.
    for (qsizetype n = 0; n < array.size(); ++n) {
        const QString where = QStringLiteral("Entrée %1").arg(n + 1);
        if (!array.at(n).isObject())
            return refuse(where + QStringLiteral(" : ce n'est pas un objet"));
        const QJsonObject object = array.at(n).toObject();
        // Keys missing from the object keep the model's values, and the order of the keys does not
        // matter.
        TEntryRecord entry = model;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            const QString field = where + QStringLiteral(", champ ") + key;
            if (key == QLatin1String("Flags")) {
                const QJsonArray flags = it.value().toArray();
                // Refuses a value that is not an array, an array whose length is not kFlagCount,
                // or any element that is not a boolean. The check comes before any flag is
                // written.
                const bool twelve = it.value().isArray() && flags.size() == kFlagCount
                                    && std::all_of(flags.begin(), flags.end(),
                                                   [](const QJsonValue& v) { return v.isBool(); });
                if (!twelve)
                    return refuse(field + QStringLiteral(" : un tableau de douze booléens est attendu"));
                for (qsizetype i = 0; i < flags.size(); ++i)
                    entry.SetFlag(int(i), flags.at(i).toBool());
                continue;
            }
            if (key == QLatin1String("Sex")) {
                // The record keeps a signed 32-bit number; JSON numbers are doubles, so 1.5 or
                // 2^31 would not come back as written.
                const double value = it.value().toDouble();
                if (!it.value().isDouble() || value != std::trunc(value)
                    || value < double(std::numeric_limits<std::int32_t>::min())
                    || value > double(std::numeric_limits<std::int32_t>::max()))
                    return refuse(field + QStringLiteral(" : un nombre entier de %1 à %2 est attendu "
                                                         "(1 homme, 2 femme, 3 non précisé)")
                                              .arg(std::numeric_limits<std::int32_t>::min())
                                              .arg(std::numeric_limits<std::int32_t>::max()));
                entry.SetSex(std::int32_t(value));
                continue;
            }
            // The match is exact and case matters, so "lastname" is refused as an unknown field.
            const auto id = FieldByName(key.toStdString());
            if (!id)
                return refuse(field + QStringLiteral(" : ce champ n'existe pas"));
            if (!it.value().isString())
                return refuse(field + QStringLiteral(" : un texte est attendu"));
            const QString text = it.value().toString();
            qsizetype bad = 0;
            const auto bytes = ToCp1252(text, &bad);
            if (!bytes) {
                // bad is the position of the character that could not be encoded. A high surrogate
                // with a unit after it is shown as the pair and named by its full code point, for
                // example U+1F600, instead of by the lone surrogate.
                const bool pair = bad + 1 < text.size() && text.at(bad).isHighSurrogate();
                const char32_t code = pair ? QChar::surrogateToUcs4(text.at(bad), text.at(bad + 1))
                                           : text.at(bad).unicode();
                return refuse(field + QStringLiteral(" : le caractère « %1 » (U+%2) n'existe pas en Windows-1252")
                                          .arg(text.mid(bad, pair ? 2 : 1))
                                          .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'))));
            }
            // A comment ends at its first zero in the file: what follows would be lost.
            if (FieldDef(*id).kind == FieldKind::Comment && bytes->find('\0') != std::string::npos)
                return refuse(field + QStringLiteral(" : le caractère nul (U+0000) couperait le commentaire"));
            entry.SetText(*id, *bytes);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace cardix
