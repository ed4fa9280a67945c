#pragma once

#include "book/SortKey.h"

#include <array>
#include <optional>

namespace cardix {

// Where a sort order sits in the "&Tri par" menus.
enum class SortMenu { Main, Supplementary, Company };

// The nineteen sort orders in menu order: the menus, the preferences dialog and cardix-tool all
// read this one table. `startCaption` is the caption of the start-up choice in the preferences
// dialog, empty for the orders it does not offer.
struct SortOrderDef {
    int code;
    const char16_t* caption;
    const char* objectName;
    const char16_t* hint;
    SortMenu menu;
    const char16_t* startCaption;
};

inline constexpr std::array<SortOrderDef, 19> kSortOrders{{
    {SortByLastName, u"&Nom", "NameSort", u"Trier les entrées par Nom", SortMenu::Main, u"par Nom"},
    {SortByFirstName, u"&Prénom", "FirstNameSort", u"Trier les entrées par Prénom", SortMenu::Main, u"par Prénom"},
    {SortByTown, u"&Ville", "TownSort", u"Trier les entrées par Ville", SortMenu::Main, u"par Ville"},
    {SortByProvince, u"Pro&vince/État", "ProvinceSort", u"Trier les entrées par Province/État", SortMenu::Main,
     u"par Prov/État"},
    {SortByCountry, u"&Pays", "CountrySort", u"Trier les entrées par Pays", SortMenu::Main, u"par Pays"},
    {SortByPostalCode, u"Co&de postal", "PostalcodeSort", u"Trier les entrées par Code postal", SortMenu::Main,
     u"par Code Postal"},
    {SortByPhone, u"&Téléphone", "PhoneSort", u"Trier les entrées par Téléphones", SortMenu::Main, u"par Téléphone"},
    {SortByCellullar, u"Ce&llullaire", "CellullarSort", u"Trier les entrées par Cellulaires", SortMenu::Main,
     u"par Cellullaire"},
    {SortByPager, u"Pa&gette", "PagerSort", u"Trier les entrées par Pagettes", SortMenu::Main, u"par Pagette"},
    {SortByEMail, u"&E-Mail", "EMailSort", u"Trier les entrées par adresses E-Mail", SortMenu::Main, u"par E-Mail"},
    {SortByWebSite, u"Site &Web", "WebsiteSort", u"Trier les entrées par sites Web", SortMenu::Main, u"par Site Web"},
    {SortByBirthday, u"&Anniversaire", "BirthdaySort", u"Trier les entrées par Anniversaires", SortMenu::Main,
     u"par Anniversaire"},
    {SortByTitle, u"&Titre", "TitleSort", u"Trier les entrées", SortMenu::Supplementary, u""},
    {SortByProfession, u"&Profession", "ProfessionSort", u"Trier les entrées", SortMenu::Supplementary, u""},
    {SortByCompany, u"&Nom compagnie", "CompanyNameSort", u"Trier les entrées par Compagnie", SortMenu::Company,
     u"par Compagnie"},
    {SortByCieTown, u"&Ville compagnie", "CompanyTownSort", u"Trier les entrées par Compagnie", SortMenu::Company,
     u""},
    {SortByCiePostalCode, u"Code &Postal compagnie", "CompanyPostalcodeSort", u"Trier les entrées par Compagnie",
     SortMenu::Company, u""},
    {SortByCieProvince, u"Pro&v/État compagnie", "CompanyProviStateSort", u"Trier les entrées par Compagnie",
     SortMenu::Company, u""},
    {SortByCieCountry, u"&Pays compagnie", "CompanyCountrySort", u"Trier les entrées par Compagnie",
     SortMenu::Company, u""},
}};

// The default sort preference's value for "Dernier utilisé": the order last chosen.
inline constexpr int kLastUsedSort = 255;
inline constexpr const char16_t* kLastUsedSortCaption = u"Dernier utilisé";

inline const SortOrderDef* FindSortOrder(int code)
{
    for (const SortOrderDef& def : kSortOrders) {
        if (def.code == code)
            return &def;
    }
    return nullptr;
}

}  // namespace cardix
