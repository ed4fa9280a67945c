#pragma once

#include <array>
#include <string_view>

namespace cardix {

// The exports of the "&Exporter" submenu, in menu order. The window's submenu and
// `cardix-tool export FORMAT` read this one table; `code` is the tool's FORMAT word.
struct ExportFormatDef {
    const char* code;
    const char* objectName;  // the menu action's object name
    const char16_t* caption;
    const char16_t* hint;
};

inline constexpr std::array<ExportFormatDef, 8> kExportFormats{{
    {"addressbook", "FileExport2NetscapeAdrBookItem", u"Netscape Address Book",
     u"Exporte les entrées CX97 vers Netscape Mail"},
    {"bookmarks", "FileExport2NetscapeBookmarkItem", u"Netscape Bookmarks",
     u"Exporte les entrées CX97 vers Netscape Navigator"},
    {"favorites", "FileExport2IEFavoritesItem", u"Favoris d'Internet Explorer",
     u"Exporte les entrées de CX97 vers Internet Explorer Favorites"},
    {"nicknames", "FileExport2EudoraAdrBookItem", u"Eudora Pro Address Book",
     u"Exporte les entrées de CX97 vers Eudora Address Book"},
    {"csv", "FileExport2AsciiDelimitedItem", u"Fichier Comma-Delimited (CSV)",
     u"Exporte les entrées de CX97 vers un fichier comma-delimited (CSV)"},
    {"text", "FileExport2AsciiFormattedItem", u"Fichier texte", u"Exporte les entrées de CX97 vers un fichier texte"},
    {"xlsx", "FileExport2ExcelItem", u"Excel", u"Exporte les entrées de CX97 vers une feuille Excel"},
    {"vcard", "FileExport2VCardItem", u"vCard (.vcf)...",
     u"Exporte les entrées de CX97 vers un fichier vCard (carnets d'adresses, téléphones)"},
}};

// The format of a tool word, or null when no export carries it.
inline constexpr const ExportFormatDef* FindExportFormat(std::string_view code)
{
    for (const ExportFormatDef& def : kExportFormats)
        if (code == def.code)
            return &def;
    return nullptr;
}

}  // namespace cardix
