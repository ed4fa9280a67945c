/*
 * Tests TVelmEncryption round trips over every character value from 1 to 254 and several seeds,
 * the output layout and its fixed default seed, the password helpers, and the rule that compares a
 * typed password with the expected one.
 */
#include "book/VelmEncryption.h"

#include <gtest/gtest.h>

namespace cardix {
namespace {

TEST(VelmEncryption, EveryCharacterFrom1To254ComesBack)
{
    // Seeds 0 and 255 sit at the edges of the range, next to the default seed 6.
    for (int seed : {0, 6, 200, 254, 255}) {
        for (int c = 1; c <= 254; ++c) {
            // Using c, 255 - c and c puts both ends of the range into one text. The cipher is 2 +
            // 2 × 3 = 8 characters long.
            const std::string text{char(c), char(255 - c), char(c)};
            const std::string cipher = TVelmEncryption::Encipher(text, kPasswordKey, seed);
            ASSERT_EQ(cipher.size(), 2 + 2 * text.size());
            ASSERT_EQ(TVelmEncryption::Decipher(cipher, kPasswordKey), text) << "seed " << seed << " char " << c;
        }
    }
    // A 15-character password keeps the key turning past its thirteenth character.
    const std::string fifteen = "ABCDEFGHIJKLMNO";
    EXPECT_EQ(TVelmEncryption::Decipher(TVelmEncryption::Encipher(fifteen, kPasswordKey, 77), kPasswordKey), fifteen);
    // A 15-character password gives 2 + 2 × 15 = 32 characters.
    EXPECT_EQ(EncipherPassword(fifteen).size(), 32u);
}

TEST(VelmEncryption, SeedsAndDigits)
{
    TVelmEncryption cipher;
    cipher.Key = std::string(kPasswordKey);
    cipher.Input = "Abc";
    cipher.Execute();
    EXPECT_EQ(cipher.Output.substr(0, 2), "06");  // not random: seed 6
    // (65 + 6) mod 255 = 71, xor 'P' (80) = 23 = 0x17, and so on.
    EXPECT_EQ(cipher.Output.substr(2, 2), "17");
    // Execute with the same key and input must match the static call with seed 6.
    EXPECT_EQ(cipher.Output, TVelmEncryption::Encipher("Abc", kPasswordKey, 6));

    std::string lower = cipher.Output;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(TVelmEncryption::Decipher(lower, kPasswordKey), "Abc");  // either case reads

    // An empty input gives an empty output, without the two seed characters.
    cipher.Input.clear();
    cipher.Execute();
    EXPECT_EQ(cipher.Output, "");

    // Up to eight pairs of calls are allowed to show that the seed varies between calls.
    bool differ = false;
    for (int i = 0; i < 8 && !differ; ++i)
        differ = EncipherPassword("secret") != EncipherPassword("secret");
    EXPECT_TRUE(differ);
    EXPECT_EQ(DecipherPassword(EncipherPassword("secret")), "secret");
}

TEST(VelmEncryption, PasswordDialogRule)
{
    struct Case {
        const char* typed;
        const char* expected;
        bool accepted;
    } cases[] = {
        {"abc", "Abc", true}, {"ABC", "Abc", true}, {"Abc", "Abc", true}, {"Ab", "Abc", false},
        {"Abcd", "Abc", false}, {"", "", true}, {"\xe9t\xe9", "\xc9T\xc9", false},  // only a-z fold
        {"\xe9T\xe9", "\xe9t\xe9", true},
    };
    // The second argument is the stored password that the typed text is checked against.
    for (const auto& c : cases)
        EXPECT_EQ(PasswordAccepted(c.typed, c.expected), c.accepted) << c.typed << " / " << c.expected;
}

}  // namespace
}  // namespace cardix
