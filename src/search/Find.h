#pragma once

#include "book/EntryRecord.h"
#include "book/PhoneBook.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardix {

// The view of the main window that shows a field: brought forward when the field matches.
enum class EntryView { Personal = 1, Supplementary = 2, Company = 3 };

// The thirty check boxes of the find dialog, in the dialog's order. Three boxes cover two fields
// each ("Rue", "Rue cie"). `choice` is the box's place in the preferences' saved find choices;
// "Cie Comment." is not saved (-1).
struct FindBoxDef {
    const char* objectName;
    const char16_t* caption;
    int choice;
};
inline constexpr std::size_t kFindBoxCount = 30;
using FindBoxSet = std::bitset<kFindBoxCount>;

enum FindBox : std::size_t {
    BoxLastName, BoxFirstName, BoxStreet, BoxTown, BoxProvince, BoxPostalCode, BoxCountry,
    BoxPersPhone1, BoxPersPhone2, BoxFax, BoxWorkPhone, BoxCellular, BoxPager, BoxEMail,
    BoxWebSite, BoxBirthday, BoxComment, BoxTitle, BoxProfession, BoxCompany, BoxCieStreet,
    BoxCieTown, BoxCieProvince, BoxCiePostalCode, BoxCieCountry, BoxCiePhone, BoxCieFax,
    BoxCieEMail, BoxCieWebSite, BoxCieComment,
};

inline constexpr std::array<FindBoxDef, kFindBoxCount> kFindBoxes{{
    {"cbLastName", u"Nom", 0},
    {"cbFirstName", u"Prénom", 1},
    {"cbStreet", u"Rue", 3},
    {"cbTown", u"Ville", 4},
    {"cbProvince", u"Prov/État", 6},
    {"cbPostalCode", u"Code postal", 7},
    {"cbCountry", u"Pays", 8},
    {"cbPersPhone1", u"Téléphone pers. n°1", 9},
    {"cbPersPhone2", u"Téléphone pers. n°2", 10},
    {"cbFax", u"Fax", 11},
    {"cbWorkPhone", u"Téléphone travail", 12},
    {"cbCellular", u"Cellullaire", 13},
    {"cbPager", u"Pagette", 14},
    {"cbEMail", u"Adresse E-Mail", 15},
    {"cbWebSite", u"Site Web", 16},
    {"cbBirthday", u"Anniversaire", 2},
    {"cbComment", u"Commentaire", 5},
    {"cbTitle", u"Titre", 17},
    {"cbProfession", u"Profession", 18},
    {"cbCompany", u"Nom cie", 19},
    {"cbCieStreet", u"Rue cie", 20},
    {"cbCieTown", u"Ville cie", 21},
    {"cbCieProvince", u"Prov/État cie", 22},
    {"cbCiePostalCode", u"Code Postal cie", 23},
    {"cbCieCountry", u"Pays cie", 24},
    {"cbCiePhone", u"Tél. cie", 25},
    {"cbCieFax", u"Fax cie", 26},
    {"cbCieEMail", u"Adr. E-Mail cie", 27},
    {"cbCieWebSite", u"Site web cie", 28},
    {"cbCieComment", u"Cie Comment.", -1},
}};

// The searched fields in the order one entry is tested, each with its box and its view.
struct FindFieldDef {
    EntryField field;
    FindBox box;
    EntryView view;
};
inline constexpr std::array<FindFieldDef, 32> kFindFields{{
    {EntryField::LastName, BoxLastName, EntryView::Personal},
    {EntryField::FirstName, BoxFirstName, EntryView::Personal},
    {EntryField::Street1, BoxStreet, EntryView::Personal},
    {EntryField::Street2, BoxStreet, EntryView::Personal},
    {EntryField::Town, BoxTown, EntryView::Personal},
    {EntryField::Province, BoxProvince, EntryView::Personal},
    {EntryField::PostalCode, BoxPostalCode, EntryView::Personal},
    {EntryField::Country, BoxCountry, EntryView::Personal},
    {EntryField::Phone1, BoxPersPhone1, EntryView::Personal},
    {EntryField::Phone2, BoxPersPhone2, EntryView::Personal},
    {EntryField::Fax, BoxFax, EntryView::Personal},
    {EntryField::WorkPhone, BoxWorkPhone, EntryView::Personal},
    {EntryField::Cellullar, BoxCellular, EntryView::Personal},
    {EntryField::Pager, BoxPager, EntryView::Personal},
    {EntryField::EMail, BoxEMail, EntryView::Personal},
    {EntryField::WebSite, BoxWebSite, EntryView::Personal},
    {EntryField::Birthday, BoxBirthday, EntryView::Personal},
    {EntryField::Comment, BoxComment, EntryView::Personal},
    {EntryField::Title, BoxTitle, EntryView::Supplementary},
    {EntryField::Profession, BoxProfession, EntryView::Supplementary},
    {EntryField::CieName, BoxCompany, EntryView::Company},
    {EntryField::CieStreet1, BoxCieStreet, EntryView::Company},
    {EntryField::CieStreet2, BoxCieStreet, EntryView::Company},
    {EntryField::CieTown, BoxCieTown, EntryView::Company},
    {EntryField::CieProvince, BoxCieProvince, EntryView::Company},
    {EntryField::CiePostalCode, BoxCiePostalCode, EntryView::Company},
    {EntryField::CieCountry, BoxCieCountry, EntryView::Company},
    {EntryField::CiePhone, BoxCiePhone, EntryView::Company},
    {EntryField::CieFax, BoxCieFax, EntryView::Company},
    {EntryField::CieEMail, BoxCieEMail, EntryView::Company},
    {EntryField::CieWebSite, BoxCieWebSite, EntryView::Company},
    {EntryField::CieComment, BoxCieComment, EntryView::Company},
}};

// The eleven presets of the dialog. "Autre" (index 2) changes no box.
struct FindPresetDef {
    const char16_t* caption;
    bool changesBoxes;
    FindBoxSet boxes;
};
inline constexpr std::size_t kFindPresetCount = 11;
inline constexpr int kPresetAll = 0;
inline constexpr int kPresetOther = 2;
const std::array<FindPresetDef, kFindPresetCount>& FindPresets();

// The boxes of the saved find choices (the 29 saved booleans); "Cie Comment." is given apart, as
// it is kept only for the run.
FindBoxSet BoxesFromChoices(const std::array<bool, 29>& choices, bool cieComment);
std::array<bool, 29> ChoicesFromBoxes(const FindBoxSet& boxes);

// What is looked for: the text as typed (Windows-1252 bytes) and the boxes checked.
struct FindQuery {
    std::string text;
    FindBoxSet boxes;
};

// Where the text occurs in a field, both upper-cased with the Windows-1252 table (é finds É, e
// never finds é); npos when it does not, or when either is empty.
std::size_t FindInField(std::string_view field, std::string_view text);

// A match: the entry's place in the list (0-based), the field that matched first, its view.
struct FindHit {
    std::size_t index;
    EntryField field;
    EntryView view;
};

// Scans the list from `start` (inclusive) to its end, the checked fields of each entry in the
// order of kFindFields; no wrap-around. Nothing when no entry matches.
std::optional<FindHit> FindNextEntry(const SortedView& view, std::size_t start, const FindQuery& query);

// "Last First", or the one that is not empty; empty when both are (such entries are never listed).
std::string PreviewName(const TEntryRecord& entry);

// An entry listed by name: the name shown and the entry it was listed for, so that choosing the
// item always goes to that entry, even when two entries share the name.
struct ListedEntry {
    std::string name;
    const TEntryRecord* entry;
};

// The quick preview: every matching entry from `start` on, by preview name, sorted alphabetically
// (names compared as the list box compares them: by the collation, case ignored); duplicates kept.
std::vector<ListedEntry> QuickPreview(const SortedView& view, std::size_t start, const FindQuery& query,
                                      const KeyCollator& collator);

// Replaces the first occurrence of the text in each checked field of the entry (the replacement
// cut to 255 characters outside the comments, the result cut to the field's capacity). Returns
// how many fields changed.
int ReplaceInEntry(TEntryRecord& entry, const FindQuery& query, std::string_view replacement);

// "Remplacer Tous" from `start` (inclusive) to the end of the list: every matching entry gets its
// replacements; the book is marked modified when anything changed and is not re-sorted.
struct ReplaceCount {
    int entries = 0;
    int fields = 0;
};
ReplaceCount ReplaceAll(PhoneBook& book, std::size_t start, const FindQuery& query, std::string_view replacement);

// The go-to dialog's list: every named entry in list order, duplicates once per entry.
std::vector<ListedEntry> GotoList(const SortedView& view);
// The item pre-selected for the current entry: the item listed for it; nothing when the current
// entry has no name.
std::optional<std::size_t> GotoPreselection(const std::vector<ListedEntry>& list, const TEntryRecord* current);

// The go-to popup: named entries in last-name order, a new group whenever the upper-cased first
// character of the name changes (a letter can come back as a second group).
struct GotoGroup {
    char letter;
    std::vector<ListedEntry> items;
};
std::vector<GotoGroup> GotoGroups(const PhoneBook& book);

inline const QString kEndOfSearch = QStringLiteral("Fin de la recherche");

}  // namespace cardix
