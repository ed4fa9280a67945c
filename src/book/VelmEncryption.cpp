#include "book/VelmEncryption.h"

#include <QRandomGenerator>

#include <algorithm>

namespace cardix {
namespace {

void AppendHex(std::string& out, int value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The pair at `pos` (0-based); a pair that cannot be read leaves `value` as it was.
void ReadPair(std::string_view text, std::size_t pos, int& value)
{
    if (pos >= text.size())
        return;
    const std::string_view pair = text.substr(pos, 2);
    int v = 0;
    for (char c : pair) {
        const int h = HexValue(c);
        if (h < 0)
            return;
        v = v * 16 + h;
    }
    value = v;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

}  // namespace

std::string TVelmEncryption::Encipher(std::string_view input, std::string_view key, int seed)
{
    std::string out;
    if (input.empty())
        return out;
    out.reserve(2 + 2 * input.size());
    AppendHex(out, seed);
    int prev = seed;
    std::size_t j = 0;
    for (char ch : input) {
        int v = (static_cast<unsigned char>(ch) + prev) % 255;
        j = j < key.size() ? j + 1 : 1;
        if (!key.empty())
            v ^= static_cast<unsigned char>(key[j - 1]);
        AppendHex(out, v);
        prev = v;
    }
    return out;
}

std::string TVelmEncryption::Decipher(std::string_view input, std::string_view key)
{
    std::string out;
    if (input.empty())
        return out;
    int prev = 0;
    ReadPair(input, 0, prev);
    int v = prev;
    std::size_t j = 0;
    std::size_t p = 2;  // the second pair
    do {
        ReadPair(input, p, v);
        j = j < key.size() ? j + 1 : 1;
        const int t = (key.empty() ? 0 : static_cast<unsigned char>(key[j - 1])) ^ v;
        out += static_cast<char>(t > prev ? t - prev : t + 255 - prev);
        prev = v;
        p += 2;
    } while (p + 1 < input.size());
    return out;
}

void TVelmEncryption::Execute()
{
    if (Input.empty()) {
        Output.clear();
        return;
    }
    if (Action == atEncryption) {
        const int seed = IsRandom ? int(QRandomGenerator::global()->bounded(256)) : 6;
        Output = Encipher(Input, Key, seed);
    } else {
        Output = Decipher(Input, Key);
    }
}

bool PasswordAccepted(std::string_view typed, std::string_view expected)
{
    return std::equal(typed.begin(), typed.end(), expected.begin(), expected.end(),
                      [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

std::string EncipherPassword(std::string_view password)
{
    TVelmEncryption cipher;
    cipher.Key = std::string(kPasswordKey);
    cipher.IsRandom = true;
    cipher.Action = TVelmEncryption::atEncryption;
    cipher.Input = std::string(password);
    cipher.Execute();
    return cipher.Output;
}

std::string DecipherPassword(std::string_view slot)
{
    TVelmEncryption cipher;
    cipher.Key = std::string(kPasswordKey);
    cipher.Action = TVelmEncryption::atDecryption;
    cipher.Input = std::string(slot);
    cipher.Execute();
    return cipher.Output;
}

}  // namespace cardix
