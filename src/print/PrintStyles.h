#pragma once

#include <array>

namespace cardix {

// The printed books, by the style number stored in the preferences and the options. The print
// commands, the preferences dialog and cardix-tool read this one table.
struct PrintStyleDef {
    int code;
    const char16_t* caption;
};

inline constexpr std::array<PrintStyleDef, 6> kPrintStyles{{
    {1, u"Mini-livret de téléphones"},
    {2, u"Livret d'adresses"},
    {3, u"Livret d'adresses complet"},
    {4, u"Franklin"},
    {5, u"Livret d'Adr. Complet avec Cie"},
    {6, u"Franklin avec compagnie"},
}};

// The default style preference's value for "Dernier utilisé": the style last printed.
inline constexpr int kLastUsedPrintStyle = 255;
inline constexpr const char16_t* kLastUsedPrintStyleCaption = u"Dernier utilisé";

}  // namespace cardix
