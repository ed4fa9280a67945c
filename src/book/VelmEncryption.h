#pragma once

#include <string>
#include <string_view>

namespace cardix {

// The cipher of the book's password. The ciphertext is pairs of hexadecimal digits: the seed, then
// one pair per character. Every character from 1 to 254 deciphers back to itself.
class TVelmEncryption final {
public:
    enum TAction { atEncryption, atDecryption };

    std::string Input;
    std::string Output;
    std::string Key;
    bool IsRandom = false;
    TAction Action = atEncryption;

    // Output = the cipher of Input with Key in the direction of Action; empty for an empty Input.
    void Execute();

    static std::string Encipher(std::string_view input, std::string_view key, int seed);
    static std::string Decipher(std::string_view input, std::string_view key);
};

// The key the main window's cipher uses for book passwords.
inline constexpr std::string_view kPasswordKey = "PlumoRateQZ42";
// Passwords are typed with at most this many characters.
inline constexpr std::size_t kPasswordCapacity = 15;

// The password dialog's rule: the typed text is the password when both are equal once the letters
// a-z are put in upper case; the comparison is otherwise exact.
bool PasswordAccepted(std::string_view typed, std::string_view expected);

std::string EncipherPassword(std::string_view password);  // random seed
std::string DecipherPassword(std::string_view slot);

}  // namespace cardix
