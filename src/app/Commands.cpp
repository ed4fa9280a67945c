#include "app/Commands.h"

#include "app/TMainWindow.h"

#include <array>

namespace cardix {
namespace {

using W = TMainWindow;
constexpr CommandGroup kAlways = CommandGroup::Always;
constexpr CommandGroup kBook = CommandGroup::Book;

const CommandDef kCommands[] = {
    {"FileNewItem", u"&Nouveau", "Ctrl+N", u"Créer un nouveau livret", &W::FileNew, kAlways},
    {"FileOpenItem", u"&Ouvrir...", "Ctrl+O", u"Ouvrir un livret existant", &W::FileOpen, kAlways},
    {"FileSaveItem", u"&Sauver", "Ctrl+S", u"Sauver le livret courant", &W::FileSave, kBook},
    {"FileSaveAsItem", u"Sau&ver sous...", "", u"Sauver le livret courant sous un autre nom", &W::FileSaveAs, kBook},
    {"FileCloseItem", u"&Fermer", "", u"Fermer le phone book courant", &W::FileClose, kBook},
    {"FileImportCsvItem", u"Fichier Comma-delimited (CSV)", "",
     u"Importer les entrées d'un fichier comma-delimited (CSV) dans un nouveau livret", &W::FileImportCsv, kAlways},
    {"FileImportVCardItem", u"vCard (.vcf)...", "",
     u"Importer les cartes d'un fichier vCard (.vcf) dans un nouveau livret", &W::FileImportVCard, kAlways},
    {"FileMergeItem", u"Fusionner deux phone books", "", u"Fusionner deux phone books dans un troisième",
     &W::FileMergeClick, kAlways},
    {"FilePreviewItem", u"&Aperçu", "", u"Aperçu d'un livret", &W::FilePreview, kBook},
    {"FilePrintItem", u"&Imprimer un livret", "Ctrl+P", u"Imprimer un livret (Ctrl+P)", &W::FilePrint, kBook},
    {"FilePrintEnveloppeItem", u"Imprimer une &enveloppe", "Shift+Ctrl+P",
     u"Imprimer une enveloppe pour l'entrée courante (Shift+Ctrl+P)", &W::FilePrintEnveloppe, kBook},
    {"PopupPrintEnveloppeItem", u"Imprimer une en&veloppe", "Shift+Ctrl+P",
     u"Imprimer une enveloppe pour l'entrée courante (Shift+Ctrl+P)", &W::FilePrintEnveloppe, kBook, true},
    {"FilePrinterSetupItem", u"Confi&g. Imprimante", "", u"Choisir l'imprimante, le papier et l'orientation",
     &W::FilePrinterSetup, kAlways},
    {"FileExitItem", u"&Quitter", "", u"Quitter Cardix 97", &W::FileExit, kAlways},

    {"ViewPersoItem", u"Infos Person.", "Shift+Ctrl+1", u"Change la vue (Ctrl+1 = Pers, Ctrl+2 = Supp, Ctrl+3 = Cie)",
     &W::btnPersoInfoClick, kBook},
    {"ViewSuppItem", u"Infos Supplémentaires", "Shift+Ctrl+2",
     u"Change la vue (Ctrl+1 = Pers, Ctrl+2 = Supp, Ctrl+3 = Cie)", &W::btnSuppInfoClick, kBook},
    {"ViewCieItem", u"Infos Compagnie", "Shift+Ctrl+3", u"Change la vue (Ctrl+1 = Pers, Ctrl+2 = Supp, Ctrl+3 = Cie)",
     &W::btnBusInfoClick, kBook},

    {"NextEntryItem", u"&Prochaine entrée", "PgDown", u"Prochaine entrée (Pg Dn)", &W::CardixBookNxtEntry, kBook},
    {"PreviousEntryItem", u"Entrée précé&dente", "PgUp", u"Entrée précédente (Pg Up)", &W::CardixBookPrvEntry, kBook},
    {"NextTabItem", u"Prochaine lettre", "Ctrl+PgDown", u"Prochaine lettre", &W::NextTabClick, kBook},
    {"PreviousTabItem", u"Lettre précédente", "Ctrl+PgUp", u"Lettre précédente", &W::PreviousTabClick, kBook},
    {"FirstEntryItem", u"Première entrée", "Ctrl+Home", u"Première entrée", &W::FirstEntryClick, kBook},
    {"LastEntryItem", u"Dernière entrée", "Ctrl+End", u"Dernière entrée", &W::LastEntryClick, kBook},
    {"AddEntryItem", u"&Ajouter une entrée", "Ctrl+A", u"Ajouter une entrée à votre phone book (Ctrl+A)",
     &W::CardixBookAddAnEntry, kBook},
    {"DuplicateEntryItem", u"&Copier cette entrée", "Ctrl+U", u"Copier cette entrée", &W::CardixBookDuplicateEntry,
     kBook},
    {"DeleteEntryItem", u"&Effacer cette entrée", "Ctrl+D", u"Effacer cette entrée de votre livret d'adresses (Ctrl+D)",
     &W::CardixBookDeleteThisEntry, kBook},
    {"BookOptionsItem", u"&Options", "", u"Modifie les options spécifique à ce fichier Cardix", &W::BookOptionsClick,
     kBook},

    {"SearchFindItem", u"&Chercher...", "Ctrl+F", u"Chercher (Ctrl+F)", &W::SearchFind, kBook},
    {"SearchFindNextItem", u"Chercher le prochain", "F3", u"Chercher la prochaine occurence (F3)", &W::SearchFindNext,
     kBook},
    {"SearchReplaceItem", u"&Remplacer...", "Ctrl+R", u"Remplacer quelque chose", &W::SearchReplace, kBook},
    {"SearchGotoItem", u"&Aller à...", "Ctrl+G", u"Aller à une entrée", &W::SearchGoTo, kBook},

    {"DialPhone1Item", u"Composer le numéro personnel n° 1", "Ctrl+1", u"Composer ce numéro (Ctrl+1)", &W::DialPhone1,
     kBook},
    {"DialPhone2Item", u"Composer le numéro personnel n° 2", "Ctrl+2", u"Composer ce numéro (Ctrl+2)", &W::DialPhone2,
     kBook},
    {"DialFaxItem", u"Fax Personnel", "Ctrl+3", u"Lancer le programme de fax (Ctrl+3)", &W::DialFax, kBook},
    {"DialWorkPhoneItem", u"Composer le numéro de travail", "Ctrl+4", u"Composer ce numéro (Ctrl+4)",
     &W::DialWorkPhone, kBook},
    {"DialCellularItem", u"Composer le numéro du cellulaire", "Ctrl+5", u"Composer ce numéro (Ctrl+5)",
     &W::DialCellular, kBook},
    {"DialPagerItem", u"Composer le numéro de la pagette", "Ctrl+6", u"Composer ce numéro (Ctrl+6)", &W::DialPager,
     kBook},
    {"DialCiePhoneItem", u"Composer le numéro de compagnie", "Ctrl+7", u"Composer ce numéro (Ctrl+7)",
     &W::DialCiePhone, kBook},
    {"DialCieFaxItem", u"Fax de compagnie", "Ctrl+8", u"Lancer le programme de fax (Ctrl+8)", &W::DialCieFax, kBook},
    {"SendMailToItem", u"Envoyer un E-Mail personnel", "Shift+Ctrl+1",
     u"Envoyer un E-Mail à cette adresse (Shift+Ctrl+1)", &W::SendMailTo, kBook, true},
    {"WebSiteConnectItem", u"Connecter au site web personnel", "Shift+Ctrl+2", u"Ouvrir ce site web (Shift+Ctrl+2)",
     &W::WebSiteConnect, kBook, true},
    {"SendCieMailToItem", u"Envoyer un E-Mail à la compagnie", "Shift+Ctrl+3",
     u"Envoyer un E-Mail à cette adresse (Shift+Ctrl+3)", &W::SendCieMailTo, kBook, true},
    {"CieWebSiteConnectItem", u"Connecter au site web de la compagnie", "Shift+Ctrl+4",
     u"Ouvrir ce site web (Shift+Ctrl+4)", &W::CieWebSiteConnect, kBook},

    {"ToolsCopyAddressItem", u"Copier adresse vers presse-papier", "",
     u"Copier l'adresse de l'entrée au presse-papier (comme une enveloppe)", &W::ToolsCopyAddress, kBook},
    {"PopupCopyAddressItem", u"Copier adresse", "", u"Copier l'adresse de l'entrée au presse-papier (comme une enveloppe)",
     &W::ToolsCopyAddress, kBook},
    {"ToolsWriteDocItem", u"Ecrire un &document", "", u"Lancer un traitement de texte pour écrire un document",
     &W::ToolsWriteDoc, kAlways},
    {"ToolsCheckBirthdaysItem", u"Vérifier les &anniversaires", "", u"Vérifier les anniversaires de tous vos contacts",
     &W::mnuCheckBirthdaysClick, kBook},
    {"ToolsUpdateItem", u"&Mise-à-jour de Cardix PRO 97", "", u"", &W::ToolsUpdate, kAlways},
    {"ToolsOptionsItem", u"&Options", "", u"Modifie les préférences de Cardix 97", &W::ToolsOptions, kAlways},
    {"AboutItem", u"A &propos...", "", u"A propos de Cardix 97", &W::HelpAbout, kAlways},

    {"EditCopyItem", u"&Copier", "Ctrl+C", u"", &W::EditCopy, kBook, true},
    {"EditCutItem", u"Co&uper", "Ctrl+X", u"", &W::EditCut, kBook, true},
    {"EditPasteItem", u"Co&ller", "Ctrl+V", u"", &W::EditPaste, kBook, true},
};

const ToolButtonDef kToolButtons[] = {
    {"SpeedButton_Open", u"Ouvrir", u"Ouvrir un livret existant (Ctrl+O)", "FileOpenItem"},
    {"SpeedButton_Save", u"Sauver", u"Sauver le livret (Ctrl+S)", "FileSaveItem"},
    {"SpeedButton_Print", u"Impr.", u"Imprimer un livret (Ctrl+P)", "FilePrintItem"},
    {"SpeedButton_PrintEnv", u"Imp.Env.", u"Imprimer une enveloppe pour l'entrée courante (Shift+Ctrl+P)",
     "FilePrintEnveloppeItem"},
    {"SpeedButton_Preview", u"Aperçu", u"Aperçu d'un livret", "FilePreviewItem"},
    {"SpeedButton_Find", u"Rech.", u"Chercher (Ctrl+F)", "SearchFindItem"},
    {"SpeedButton_FindNext", u"Encore", u"Chercher la prochaine occurence (F3)", "SearchFindNextItem"},
    {"SpeedButton_Goto", u"Aller à", u"Aller à une entrée (Ctrl+G) ou bouton droit pour une liste triée",
     "SearchGotoItem"},
    {"SpeedButton_Next", u"Proch.", u"Prochaine entrée (Pg Dn)", "NextEntryItem"},
    {"SpeedButton_Previous", u"Préc.", u"Entrée précédente (Pg Up)", "PreviousEntryItem"},
    {"SpeedButton_DeleteEntry", u"Effacer", u"Effacer cette entrée de votre livret d'adresses (Ctrl+D)",
     "DeleteEntryItem"},
    {"SpeedButton_AddEntry", u"Ajouter", u"Ajouter une entrée à votre phone book (Ctrl+A)", "AddEntryItem"},
};

// The buttons beside the numbers and addresses of the views, with their commands.
const ViewButtonDef kViewButtons[] = {
    {EntryField::Phone1, "DialPhone1Item"},        {EntryField::Phone2, "DialPhone2Item"},
    {EntryField::Fax, "DialFaxItem"},              {EntryField::WorkPhone, "DialWorkPhoneItem"},
    {EntryField::Cellullar, "DialCellularItem"},   {EntryField::Pager, "DialPagerItem"},
    {EntryField::CiePhone, "DialCiePhoneItem"},    {EntryField::CieFax, "DialCieFaxItem"},
    {EntryField::EMail, "SendMailToItem"},         {EntryField::WebSite, "WebSiteConnectItem"},
    {EntryField::CieEMail, "SendCieMailToItem"},   {EntryField::CieWebSite, "CieWebSiteConnectItem"},
};

constexpr MenuItemDef Cmd(const char* name) { return {MenuItemKind::Command, name}; }
constexpr MenuItemDef kSeparator{MenuItemKind::Separator};

const MenuItemDef kFileItems[] = {
    Cmd("FileNewItem"), Cmd("FileOpenItem"), Cmd("FileSaveItem"), Cmd("FileSaveAsItem"),
    {MenuItemKind::Reopen}, Cmd("FileCloseItem"), kSeparator,
    {MenuItemKind::Import}, {MenuItemKind::Exports}, Cmd("FileMergeItem"), kSeparator,
    Cmd("FilePreviewItem"), Cmd("FilePrintItem"), Cmd("FilePrintEnveloppeItem"), Cmd("FilePrinterSetupItem"), kSeparator, Cmd("FileExitItem"),
};
const MenuItemDef kViewItems[] = {Cmd("ViewPersoItem"), Cmd("ViewSuppItem"), Cmd("ViewCieItem")};
const MenuItemDef kSearchItems[] = {
    Cmd("SearchFindItem"), Cmd("SearchFindNextItem"), Cmd("SearchReplaceItem"), Cmd("SearchGotoItem"),
};
const MenuItemDef kEntryItems[] = {
    Cmd("DialPhone1Item"), Cmd("DialPhone2Item"), Cmd("DialFaxItem"), Cmd("DialWorkPhoneItem"),
    Cmd("DialCellularItem"), Cmd("DialPagerItem"), Cmd("DialCiePhoneItem"), Cmd("DialCieFaxItem"), kSeparator,
    Cmd("SendMailToItem"), Cmd("WebSiteConnectItem"), Cmd("SendCieMailToItem"), Cmd("CieWebSiteConnectItem"),
};
const MenuItemDef kBookItems[] = {
    Cmd("NextEntryItem"), Cmd("PreviousEntryItem"), Cmd("NextTabItem"), Cmd("PreviousTabItem"),
    Cmd("FirstEntryItem"), Cmd("LastEntryItem"), kSeparator, Cmd("AddEntryItem"), Cmd("DuplicateEntryItem"),
    Cmd("DeleteEntryItem"), kSeparator, Cmd("BookOptionsItem"),
};
const MenuItemDef kToolsItems[] = {
    {MenuItemKind::Sorts}, kSeparator, Cmd("ToolsCopyAddressItem"), Cmd("ToolsWriteDocItem"),
    Cmd("ToolsCheckBirthdaysItem"), kSeparator, Cmd("ToolsUpdateItem"), Cmd("ToolsOptionsItem"),
};
const MenuItemDef kHelpItems[] = {Cmd("AboutItem"), {MenuItemKind::SupportWeb}};

const MenuDef kMenus[] = {
    {"FileMenu", u"&Fichier", kAlways, kFileItems},
    {"ViewMenu", u"&Vue", kBook, kViewItems},
    {"SearchMenu", u"&Recherche", kBook, kSearchItems},
    {"EntryMenu", u"&Entrée", kBook, kEntryItems},
    {"BookMenu", u"&Livret", kBook, kBookItems},
    {"ToolsMenu", u"&Outils", kAlways, kToolsItems},
    {"HelpMenu", u"&Aide", kAlways, kHelpItems},
};

const MenuItemDef kPopupItems[] = {
    Cmd("EditCopyItem"), Cmd("EditCutItem"), Cmd("EditPasteItem"), Cmd("PopupCopyAddressItem"), kSeparator,
    Cmd("AddEntryItem"),
    Cmd("DeleteEntryItem"), {MenuItemKind::Sorts}, kSeparator, Cmd("FileSaveItem"), Cmd("FilePrintItem"), Cmd("PopupPrintEnveloppeItem"),
    Cmd("FileExitItem"),
};

}  // namespace

std::span<const CommandDef> Commands() { return kCommands; }
std::span<const ToolButtonDef> ToolButtons() { return kToolButtons; }
std::span<const MenuDef> Menus() { return kMenus; }
std::span<const MenuItemDef> PopupItems() { return kPopupItems; }
std::span<const ViewButtonDef> ViewButtons() { return kViewButtons; }

}  // namespace cardix
