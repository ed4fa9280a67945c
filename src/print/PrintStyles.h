#pragma once

#include <QPageLayout>

#include <array>

namespace cardix {

// The printed books, by the style number stored in the preferences and the options. The print
// commands, the preferences dialog and cardix-tool read this one table. `caption` is the
// preferences dialog's text, `buttonCaption` the style dialog's.
struct PrintStyleDef {
    int code;
    const char16_t* caption;
    const char16_t* buttonCaption;
    const char* layout;  // the class that lays the book out
    QPageLayout::Orientation orientation;
    const char16_t* dimensionsCm;
    const char16_t* dimensionsInch;
    const char16_t* availableInfo;  // "Informations disponibles"
};

inline constexpr std::array<PrintStyleDef, 6> kPrintStyles{{
    {1, u"Mini-livret de téléphones", u"Mini-livret de téléphones", "TPocketSized",
     QPageLayout::Portrait, u"8 cm x 6.3 cm", u"3.1\" x 2.5\"", u"Nom, prénom, téléphones "},
    {2, u"Livret d'adresses", u"Livret d'adresses", "TAddressBook", QPageLayout::Portrait,
     u"24.5 cm x 19.0 cm", u"9.5\" x 7.5\"",
     u"Nom, prénom, adresse civile, téléphones E-Mail et site Web "},
    {3, u"Livret d'adresses complet", u"Livret d'adresses complet", "TCmpAddressBook",
     QPageLayout::Portrait, u"24.5 cm x 19.0 cm", u"9.5\" x 7.5\"",
     u"Nom, prénom, adresse civile, téléphones E-Mail et site Web, anniversaire, commentaire "},
    {4, u"Franklin", u"Franklin", "TFranklin", QPageLayout::Landscape, u"13.3 cm x 10.5 cm",
     u"5.0\" x 4.2\"",
     u"Nom, prénom, adresse civile, téléphones E-Mail et site Web, anniversaire, commentaire "},
    {5, u"Livret d'Adr. Complet avec Cie", u"Livret d'Adresse Complet avec cie",
     "TBusCmpAddressBook", QPageLayout::Portrait, u"24.5 cm x 19.0 cm", u"9.5\" x 7.5\"",
     u"Nom, prénom, adresse civile, téléphones E-Mail et site Web, anniversaire, commentaire, "
     u"nom compagnie, adresse civile compagnie, téléphones compagnie, E-Mail et site Web "},
    {6, u"Franklin avec compagnie", u"Franklin avec compagnie", "TBusFranklin",
     QPageLayout::Landscape, u"13.3 cm x 10.5 cm", u"5.0\" x 4.2\"",
     u"Nom, prénom, adresse civile, téléphones E-Mail et site Web, nom compagnie, adresse civile "
     u"compagnie, téléphones compagnie, E-Mail et site Web "},
}};

// The style of a number, or null when no style carries it.
inline constexpr const PrintStyleDef* FindPrintStyle(int code)
{
    for (const PrintStyleDef& def : kPrintStyles)
        if (def.code == code)
            return &def;
    return nullptr;
}

// The default style preference's value for "Dernier utilisé": the style last printed.
inline constexpr int kLastUsedPrintStyle = 255;
inline constexpr const char16_t* kLastUsedPrintStyleCaption = u"Dernier utilisé";

}  // namespace cardix
