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

inline constexpr std::array<ExportFormatDef, 2> kExportFormats{{
    {"csv", "FileExport2AsciiDelimitedItem", u"Fichier Comma-Delimited (CSV)",
     u"Exporte les entrées de CX97 vers un fichier comma-delimited (CSV)"},
    {"text", "FileExport2AsciiFormattedItem", u"Fichier texte", u"Exporte les entrées de CX97 vers un fichier texte"},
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
