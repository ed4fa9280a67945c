#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace cardix {

// Entry texts are Windows-1252 bytes, as stored in phone book files. They become Unicode only at
// the widget boundary and in formats that need Unicode. The mapping is the WHATWG one: bytes 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D map to the C1 code points, so every byte survives a round trip.
QString FromCp1252(std::string_view bytes);

// The Windows-1252 byte of one Unicode character, or nothing when the code page cannot hold it.
std::optional<char> ToCp1252Char(char32_t c);

// The bytes of a Unicode text, or nothing when one of its characters has no Windows-1252 byte.
// `badIndex` receives the index of the first such character.
std::optional<std::string> ToCp1252(const QString& text, qsizetype* badIndex = nullptr);

// The Windows upper-casing of the ANSI code page: a-z, the accented lower-case letters and
// š œ ž ÿ become their capitals; ß and µ have none.
char UpperCp1252(char c);
std::string UpperCp1252(std::string_view text);

}  // namespace cardix
