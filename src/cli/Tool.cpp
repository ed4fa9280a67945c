/*
 * Implements the cardix-tool command line. RunTool builds a Tool, whose Run parses every argument
 * into ToolOptions, takes the first positional argument as the command, checks the argument count
 * and the options that command allows, loads preferences, and then calls one handler. Handlers
 * open books through a ToolHost, which writes messages to standard error and answers password
 * questions from the --password texts. They then write JSON to standard output or write files, and
 * return Success, DataError or UsageError. Command-line mistakes print the usage text with the
 * sort codes, while data failures print a single message through Fail. The shared m_options and
 * m_prefs are filled in Run before any handler reads them.
 */
#include "cli/Tool.h"

#include "actions/ContactActions.h"
#include "book/BookFile.h"
#include "book/BookMessages.h"
#include "book/Cp1252.h"
#include "book/EntryJson.h"
#include "book/Merge.h"
#include "book/SortOrders.h"
#include "book/VelmEncryption.h"
#include "exchange/AsciiExport.h"
#include "exchange/EudoraExport.h"
#include "exchange/ExportFormats.h"
#include "exchange/FavoritesExport.h"
#include "exchange/NetscapeExport.h"
#include "exchange/SpreadsheetExport.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvPresets.h"
#include "exchange/ImportReport.h"
#include "exchange/VCard.h"
#include "print/BookLayout.h"
#include "print/Envelope.h"
#include "print/PdfOutput.h"
#include "print/PrintRun.h"
#include "print/PrintStyles.h"
#include "search/Find.h"
#include "settings/AppPreferences.h"
#include "settings/PreferenceRules.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <variant>

namespace cardix::cli {
namespace {

// The French help text, written to standard error by Usage after the problem line (if any) and
// before the list of sort codes built by SortCodes.
const char* const kUsage =
    "usage : cardix-tool [OPTIONS] COMMANDE ARGUMENTS [OPTIONS]\n"
    "commandes :\n"
    "  info LIVRET               version du fichier, entrées, protection, format de date, notes\n"
    "  dump LIVRET [--sort CODE] les entrées en JSON, dans l'ordre du fichier ou triées par CODE\n"
    "  load JSON SORTIE          écrit un livret à partir d'un tableau JSON d'entrées (- : entrée standard)\n"
    "  save LIVRET SORTIE        ouvre un livret de toute version et l'écrit au format courant\n"
    "  merge PREMIER SECOND SORTIE  écrit SORTIE avec les entrées de PREMIER puis de SECOND\n"
    "  options LIVRET            le fichier d'options du livret en JSON\n"
    "  prefs FICHIER             un fichier de préférences en JSON\n"
    "  find LIVRET TEXTE [--fields CHAMPS] [--from N] [--sort CODE] [--preview]\n"
    "                            la première entrée où TEXTE se trouve, à partir de la position N\n"
    "                            (1 par défaut) de la liste triée par CODE (1 par défaut) ;\n"
    "                            --preview : les noms de l'Aperçu Rapide\n"
    "  replace LIVRET SORTIE CHERCHÉ REMPLACEMENT [--fields CHAMPS] [--from N] [--sort CODE]\n"
    "                            « Remplacer Tous » à partir de la position N, écrit SORTIE\n"
    "  birthdays LIVRET --today AAAA-MM-JJ [--days N] [--no-today] [--check]\n"
    "                            le message des anniversaires de ce jour-là, dans l'ordre d'ouverture ;\n"
    "                            --days et --no-today remplacent les préférences, --check suit\n"
    "                            « Vérifier les anniversaires »\n"
    "  address LIVRET --position N [--company] [--sort CODE]\n"
    "                            l'adresse copiée de l'entrée N (vue compagnie avec --company)\n"
    "  dial LIVRET --position N --field CHAMP [--prefix K] [--sort CODE]\n"
    "                            {\"dial\", \"party\", \"log\"} d'un appel, sans composer ; CHAMP : Phone1,\n"
    "                            Phone2, WorkPhone, Cellullar, Pager ou CiePhone ; K : le préfixe 1 à 6\n"
    "  print LIVRET --style N --pdf SORTIE [--filter 1,4,...] [--pages A-B | --letters ABC] [--title TEXTE]\n"
    "                            imprime le livret du style N (1 à 6) dans un PDF et donne {\"pages\", \"printed\",\n"
    "                            \"lastPrinted\"} ; --filter : seulement les entrées ayant l'un de ces\n"
    "                            attributs (1 à 12) ; --pages : de la page A à la page B (la couverture est\n"
    "                            la page 1) ; --letters : les pages de ces lettres ; --title : le nom du livret\n"
    "  envelope LIVRET --position N --pdf SORTIE [--format 1|2] [--sender pers|bus|none]\n"
    "           [--dest pers|bus|none] [--copies N] [--sort CODE]\n"
    "                            imprime l'enveloppe de l'entrée N dans un PDF, une page par copie, et donne\n"
    "                            {\"copies\"} ; --format : #10, 103 x 240 mm (1, par défaut) ou 90 x 160 mm (2) ;\n"
    "                            --sender : votre adresse personnelle (pers, par défaut), de compagnie (bus)\n"
    "                            ou aucune ; --dest : l'adresse personnelle (pers, par défaut) ou d'affaire (bus)\n"
    "                            de l'entrée, ou aucune ; --copies : 1 par défaut, 0 n'écrit rien\n"
    "  export FORMAT LIVRET SORTIE [--headers] [--sort CODE]\n"
    "                            exporte les entrées dans l'ordre de la liste triée par CODE et donne\n"
    "                            {\"entries\"} ; FORMAT :\n"
    "                              addressbook  remplace SORTIE par le carnet d'adresses Netscape\n"
    "                              bookmarks    ajoute un dossier au fichier de bookmarks SORTIE, qui doit exister\n"
    "                              favorites    un raccourci .url par site Web dans un nouveau dossier du\n"
    "                                           dossier des Favoris SORTIE ; donne aussi {\"shortcuts\"}\n"
    "                              nicknames    le fichier de surnoms du dossier \"Nickname\" du dossier Eudora SORTIE\n"
    "                              csv          comma-delimited ; --headers : les noms des champs en tête\n"
    "                              text         en colonnes ; --headers : les noms des champs et un trait\n"
    "                              xlsx         un classeur d'une feuille (titres en ligne 2, entrées dès la ligne 4)\n"
    "  import-csv FICHIER SORTIE [--preset google|outlook] [--map C=CHAMP[,C=CHAMP...]] [--delimiter CAR]\n"
    "             [--encoding auto|utf-8|windows-1252]\n"
    "                            écrit le nouveau livret qu'importe un fichier comma-delimited et donne\n"
    "                            {\"entries\", \"notices\"} ; C : une colonne (1 pour la première), CHAMP : un\n"
    "                            nom de champ (LastName, ...) ou un numéro de destination (0 à 32, 0 l'ignore) ;\n"
    "                            --preset : la première ligne nomme les colonnes (Google Contacts ou Outlook),\n"
    "                            elle n'est pas importée et les colonnes sont associées par leur nom, --map\n"
    "                            ajoute ou remplace des colonnes ; --delimiter : trouvé dans le fichier (virgule,\n"
    "                            point-virgule ou tabulation) par défaut ; --encoding : auto par défaut (UTF-8\n"
    "                            quand le fichier en est, sinon Windows-1252)\n"
    "  export vcard LIVRET SORTIE [--version 3.0|4.0] [--sort CODE]\n"
    "                            les cartes vCard des entrées (4.0 par défaut), en UTF-8\n"
    "  import-vcard FICHIER SORTIE\n"
    "                            écrit le nouveau livret des cartes vCard (2.1, 3.0, 4.0) d'un fichier et\n"
    "                            donne {\"entries\"} ; les pertes (valeurs coupées, caractères remplacés,\n"
    "                            propriétés sans place) sur la sortie d'erreur\n"
    "options (avant ou après la commande) :\n"
    "  --date-format FORMAT      le format de date court en vigueur (dd/MM/yyyy)\n"
    "  --password TEXTE          le mot de passe d'un livret protégé (une fois par livret)\n"
    "  --no-convert-accents      trier sans ramener les lettres accentuées à leur base\n"
    "  --prefs FICHIER           un fichier de préférences dont les réglages s'appliquent\n"
    "options de find et replace :\n"
    "  --fields CHAMPS           les champs où chercher, séparés par des virgules (LastName,Street1,...) ;\n"
    "                            tous les champs cherchables par défaut\n"
    "  --from N                  commencer à la position N de la liste (comprise)\n";

// The sort codes, from the one table of sort orders.
QString SortCodes()
{
    // Each row puts the numeric code right-aligned in two columns, then the caption with its '&'
    // accelerator marks removed, so a caption such as "&Nom" prints as "Nom".
    QString text = QStringLiteral("codes de tri :\n");
    for (const SortOrderDef& def : kSortOrders)
        text += QStringLiteral("  %1  %2\n").arg(def.code, 2).arg(QString::fromUtf16(def.caption).remove(QLatin1Char('&')));
    return text;
}

// Everything Parse collects. An empty optional or a false flag means the option was not given. Run
// checks afterwards which command each option belongs to, so Parse itself accepts any combination.
struct ToolOptions {
    // The command followed by its arguments, in the order they appear among the options.
    QStringList positional;
    std::optional<QString> dateFormat;
    // Every --password value, in order; repeating the option adds another candidate instead of
    // replacing the first.
    QStringList passwords;
    std::optional<QString> prefs;
    std::optional<int> sort;
    bool noConvertAccents = false;
    std::optional<QString> fields;
    std::optional<int> from;
    bool preview = false;
    std::optional<QDate> today;
    std::optional<int> days;
    bool noToday = false;
    bool check = false;
    std::optional<int> position;
    bool company = false;
    std::optional<QString> field;
    std::optional<int> prefix;
    std::optional<int> style;
    std::optional<QString> pdf;
    std::optional<QString> filter;
    std::optional<QString> pages;
    std::optional<QString> letters;
    std::optional<QString> title;
    std::optional<int> format;
    std::optional<EnvelopeSender> sender;
    std::optional<EnvelopeRecipient> dest;
    std::optional<int> copies;
    std::optional<QString> map;
    std::optional<QString> delimiter;
    std::optional<QString> encoding;
    std::optional<QString> preset;
    bool headers = false;
    std::optional<QString> vcardVersion;
};

// A command-line problem; Run and the handlers print its text through Usage, which then returns
// UsageError.
struct UsageFailure {
    QString text;
};

// Parses the common options wherever they stand; everything else is positional.
std::variant<ToolOptions, UsageFailure> Parse(const QStringList& args)
{
    // A repeated option keeps its last value, except --password, which accumulates.
    ToolOptions o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Consumes the next argument as this option's value by advancing i, so the value is never
        // read again as a positional argument or as an option; it fails when the option is the
        // last argument.
        auto value = [&](std::optional<QString>& into) -> bool {
            if (i + 1 >= args.size())
                return false;
            into = args.at(++i);
            return true;
        };
        // A whole number from `low` to `high`.
        auto number = [&](std::optional<int>& into, int low, int high) -> bool {
            std::optional<QString> text;
            bool ok = false;
            if (value(text))
                into = text->toInt(&ok);
            return ok && *into >= low && *into <= high;
        };
        if (a == QLatin1String("--date-format")) {
            if (!value(o.dateFormat))
                return UsageFailure{QStringLiteral("--date-format demande un format")};
        } else if (a == QLatin1String("--password")) {
            std::optional<QString> password;
            if (!value(password))
                return UsageFailure{QStringLiteral("--password demande un mot de passe")};
            o.passwords << *password;
        } else if (a == QLatin1String("--prefs")) {
            if (!value(o.prefs))
                return UsageFailure{QStringLiteral("--prefs demande un fichier de préférences")};
        } else if (a == QLatin1String("--sort")) {
            // The range check alone is not enough: FindSortOrder must also find the code in the
            // table of sort orders.
            if (!number(o.sort, kFirstSortCode, kLastSortCode) || !FindSortOrder(*o.sort))
                return UsageFailure{QStringLiteral("--sort demande un code de tri de 1 à 19")};
        } else if (a == QLatin1String("--no-convert-accents")) {
            o.noConvertAccents = true;
        } else if (a == QLatin1String("--fields")) {
            if (!value(o.fields))
                return UsageFailure{QStringLiteral("--fields demande une liste de champs")};
        } else if (a == QLatin1String("--from")) {
            if (!number(o.from, 1, std::numeric_limits<int>::max()))
                return UsageFailure{QStringLiteral("--from demande une position à partir de 1")};
        } else if (a == QLatin1String("--preview")) {
            o.preview = true;
        } else if (a == QLatin1String("--today")) {
            std::optional<QString> date;
            // When the value is missing, today stays empty and the check below reports it. An ISO
            // text that names no real day, such as 2023-02-30, gives an invalid QDate and is also
            // refused.
            if (value(date))
                o.today = QDate::fromString(*date, Qt::ISODate);
            if (!o.today || !o.today->isValid())
                return UsageFailure{QStringLiteral("--today demande une date AAAA-MM-JJ")};
        } else if (a == QLatin1String("--days")) {
            if (!number(o.days, 0, std::numeric_limits<int>::max()))
                return UsageFailure{QStringLiteral("--days demande un nombre de jours")};
        } else if (a == QLatin1String("--no-today")) {
            o.noToday = true;
        } else if (a == QLatin1String("--check")) {
            o.check = true;
        } else if (a == QLatin1String("--position")) {
            if (!number(o.position, 1, std::numeric_limits<int>::max()))
                return UsageFailure{QStringLiteral("--position demande une position à partir de 1")};
        } else if (a == QLatin1String("--company")) {
            o.company = true;
        } else if (a == QLatin1String("--field")) {
            if (!value(o.field))
                return UsageFailure{QStringLiteral("--field demande un champ")};
        } else if (a == QLatin1String("--prefix")) {
            if (!number(o.prefix, 1, 6))
                return UsageFailure{QStringLiteral("--prefix demande un préfixe de 1 à 6")};
        } else if (a == QLatin1String("--style")) {
            if (!number(o.style, 1, 6))
                return UsageFailure{QStringLiteral("--style demande un style de 1 à 6")};
        } else if (a == QLatin1String("--pdf")) {
            if (!value(o.pdf))
                return UsageFailure{QStringLiteral("--pdf demande un fichier PDF")};
        } else if (a == QLatin1String("--filter")) {
            if (!value(o.filter))
                return UsageFailure{QStringLiteral("--filter demande des attributs de 1 à 12")};
        } else if (a == QLatin1String("--pages")) {
            if (!value(o.pages))
                return UsageFailure{QStringLiteral("--pages demande des pages A-B")};
        } else if (a == QLatin1String("--letters")) {
            if (!value(o.letters))
                return UsageFailure{QStringLiteral("--letters demande des lettres")};
        } else if (a == QLatin1String("--title")) {
            if (!value(o.title))
                return UsageFailure{QStringLiteral("--title demande un titre")};
        } else if (a == QLatin1String("--format")) {
            if (!number(o.format, 1, 2))
                return UsageFailure{QStringLiteral("--format demande un format d'enveloppe 1 ou 2")};
        } else if (a == QLatin1String("--sender") || a == QLatin1String("--dest")) {
            // Both take the same three words, in the order of their enumerations.
            std::optional<QString> word;
            // A missing value leaves word empty, which sets which to -1, as an unknown word does;
            // "pers", "bus" and "none" become 0, 1 and 2.
            value(word);
            const int which = word ? int(QStringList{QStringLiteral("pers"), QStringLiteral("bus"), QStringLiteral("none")}
                                             .indexOf(*word))
                                   : -1;
            if (which < 0)
                return UsageFailure{a + QStringLiteral(" demande pers, bus ou none")};
            if (a == QLatin1String("--sender"))
                o.sender = EnvelopeSender(which);
            else
                o.dest = EnvelopeRecipient(which);
        } else if (a == QLatin1String("--copies")) {
            if (!number(o.copies, 0, kMaxEnvelopeCopies))
                return UsageFailure{QStringLiteral("--copies demande un nombre de copies de 0 à %1").arg(kMaxEnvelopeCopies)};
        } else if (a == QLatin1String("--version")) {
            // Only the exact texts "3.0" and "4.0" are accepted; Export maps "3.0" to V30 and
            // anything else to V40.
            if (!value(o.vcardVersion) || (*o.vcardVersion != QLatin1String("3.0") && *o.vcardVersion != QLatin1String("4.0")))
                return UsageFailure{QStringLiteral("--version demande 3.0 ou 4.0")};
        } else if (a == QLatin1String("--headers")) {
            o.headers = true;
        } else if (a == QLatin1String("--map")) {
            if (!value(o.map))
                return UsageFailure{QStringLiteral("--map demande C=CHAMP[,C=CHAMP...]")};
        } else if (a == QLatin1String("--delimiter")) {
            if (!value(o.delimiter))
                return UsageFailure{QStringLiteral("--delimiter demande un caractère")};
        } else if (a == QLatin1String("--encoding")) {
            if (!value(o.encoding)
                || !QStringList{QStringLiteral("auto"), QStringLiteral("utf-8"), QStringLiteral("windows-1252")}.contains(*o.encoding))
                return UsageFailure{QStringLiteral("--encoding demande auto, utf-8 ou windows-1252")};
        } else if (a == QLatin1String("--preset")) {
            // The preset code must be known to CsvPresetByCode; ImportCsv later dereferences the
            // same lookup without checking it again.
            if (!value(o.preset) || !CsvPresetByCode(o.preset->toStdString()))
                return UsageFailure{QStringLiteral("--preset demande google ou outlook")};
        } else if (a.startsWith(QLatin1String("--"))) {
            return UsageFailure{QStringLiteral("option inconnue : ") + a};
        } else {
            o.positional << a;
        }
    }
    return o;
}

// Messages go to standard error; the password question is answered from the --password texts,
// each compared with the dialog's rule.
class ToolHost final : public BookHost {
public:
    // Without passwords, AskPassword always answers false; Write, Fail and the import commands
    // build hosts this way because they never open a protected book.
    ToolHost(QIODevice& err, std::vector<std::string> passwords = {})
        : m_err(err), m_passwords(std::move(passwords))
    {
    }
    void ShowMessage(const QString& text) override { Say(text); }
    void TellBackupNotMade(const QString& text) override { Say(text); }
    // True as soon as any --password text is accepted by PasswordAccepted for the expected
    // password, so the order of the texts does not matter.
    bool AskPassword(const std::string& expected) override
    {
        return std::any_of(m_passwords.begin(), m_passwords.end(),
                           [&expected](const std::string& typed) { return PasswordAccepted(typed, expected); });
    }
    // Turns CRLF pairs into LF so messages written for dialogs print as plain lines, then writes
    // the text as UTF-8 with one final newline.
    void Say(const QString& text)
    {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_err.write(line.toUtf8() + '\n');
    }

private:
    QIODevice& m_err;
    std::vector<std::string> m_passwords;
};

class Tool {
public:
    Tool(QIODevice& out, QIODevice& err) : m_out(out), m_err(err) {}

    // Validation happens entirely before preferences are loaded or a book is opened, so a bad
    // command line never touches a file.
    int Run(const QStringList& arguments)
    {
        // The common options may stand before the command too: the command is the first
        // argument that is neither an option nor an option's value.
        const auto parsed = Parse(arguments);
        // A parse failure stops at the first bad option and prints its text before the usage.
        if (const auto* failure = std::get_if<UsageFailure>(&parsed))
            return Usage(failure->text);
        m_options = std::get<ToolOptions>(parsed);
        // With no arguments at all, only the usage is printed; with options but no command, the
        // missing command is named.
        if (m_options.positional.isEmpty())
            return Usage(arguments.isEmpty() ? QString() : QStringLiteral("commande manquante"));
        const QString command = m_options.positional.takeFirst();
        // Maps each command to the exact number of positional arguments that must follow it and to
        // its handler. For example, "merge A B C" leaves 3 after the command is taken.
        const QMap<QString, std::pair<int, std::function<int()>>> commands = {
            {QStringLiteral("info"), {1, [this] { return Info(); }}},
            {QStringLiteral("dump"), {1, [this] { return Dump(); }}},
            {QStringLiteral("load"), {2, [this] { return Load(); }}},
            {QStringLiteral("save"), {2, [this] { return Save(); }}},
            {QStringLiteral("merge"), {3, [this] { return Merge(); }}},
            {QStringLiteral("options"), {1, [this] { return Options(); }}},
            {QStringLiteral("prefs"), {1, [this] { return Prefs(); }}},
            {QStringLiteral("find"), {2, [this] { return Find(); }}},
            {QStringLiteral("replace"), {4, [this] { return Replace(); }}},
            {QStringLiteral("birthdays"), {1, [this] { return Birthdays(); }}},
            {QStringLiteral("address"), {1, [this] { return Address(); }}},
            {QStringLiteral("dial"), {1, [this] { return Dial(); }}},
            {QStringLiteral("print"), {1, [this] { return Print(); }}},
            {QStringLiteral("envelope"), {1, [this] { return PrintEnvelope(); }}},
            {QStringLiteral("import-csv"), {2, [this] { return ImportCsv(); }}},
            {QStringLiteral("export"), {3, [this] { return Export(); }}},
            {QStringLiteral("import-vcard"), {2, [this] { return ImportVCard(); }}},
        };
        const auto it = commands.find(command);
        if (it == commands.end())
            return Usage(QStringLiteral("commande inconnue : ") + command);
        // The count is checked before any option rule that reads positional.at(0), so export is
        // guaranteed a format argument when those rules run.
        if (m_options.positional.size() != it->first)
            return Usage(QStringLiteral("nombre d'arguments incorrect pour ") + command);
        const bool searching = command == QLatin1String("find") || command == QLatin1String("replace");
        const bool birthdays = command == QLatin1String("birthdays");
        const bool dialling = command == QLatin1String("dial");
        const bool enveloping = command == QLatin1String("envelope");
        const bool atPosition = dialling || enveloping || command == QLatin1String("address");
        const bool exporting = command == QLatin1String("export");
        // Each rule below refuses an option given to a command it does not apply to, or a command
        // missing a required option; the first rule that fails is the one reported.
        if (m_options.sort && command != QLatin1String("dump") && !searching && !atPosition && !exporting)
            return Usage(QStringLiteral("--sort ne s'applique qu'à dump, find, replace, address, dial, envelope et export"));
        // Because of the short-circuit, positional.at(0) is only read when the command is export.
        if (m_options.vcardVersion && !(exporting && m_options.positional.at(0) == QLatin1String("vcard")))
            return Usage(QStringLiteral("--version ne s'applique qu'à export vcard"));
        if (m_options.headers && !exporting)
            return Usage(QStringLiteral("--headers ne s'applique qu'à export"));
        // The format name is checked against the export table here, so Export only runs with a
        // listed code.
        if (exporting && !FindExportFormat(m_options.positional.at(0).toStdString()))
            return Usage(QStringLiteral("format d'exportation inconnu : ") + m_options.positional.at(0)
                         + QStringLiteral(" (formats : ") + ExportCodes() + QLatin1Char(')'));
        if ((m_options.today || m_options.days || m_options.noToday || m_options.check) && !birthdays)
            return Usage(QStringLiteral("--today, --days, --no-today et --check ne s'appliquent qu'à birthdays"));
        // birthdays needs an explicit day; it never reads the system clock.
        if (birthdays && !m_options.today)
            return Usage(QStringLiteral("birthdays demande --today AAAA-MM-JJ"));
        if (m_options.position && !atPosition)
            return Usage(QStringLiteral("--position ne s'applique qu'à address, dial et envelope"));
        if (atPosition && !m_options.position)
            return Usage(command + QStringLiteral(" demande --position N"));
        if (m_options.company && command != QLatin1String("address"))
            return Usage(QStringLiteral("--company ne s'applique qu'à address"));
        if ((m_options.field || m_options.prefix) && !dialling)
            return Usage(QStringLiteral("--field et --prefix ne s'appliquent qu'à dial"));
        // --field is required and must be one of the six names DialCommandNamed knows, which
        // allows Dial to dereference that lookup without checking.
        if (dialling && !DialCommandNamed(m_options.field.value_or(QString())))
            return Usage(QStringLiteral("dial demande --field Phone1, Phone2, WorkPhone, Cellullar, Pager ou CiePhone"));
        if ((m_options.fields || m_options.from) && !searching)
            return Usage(QStringLiteral("--fields et --from ne s'appliquent qu'à find et replace"));
        const bool printing = command == QLatin1String("print");
        if ((m_options.style || m_options.filter || m_options.pages || m_options.letters || m_options.title) && !printing)
            return Usage(QStringLiteral("--style, --filter, --pages, --letters et --title ne s'appliquent qu'à print"));
        if (m_options.pdf && !printing && !enveloping)
            return Usage(QStringLiteral("--pdf ne s'applique qu'à print et envelope"));
        if ((m_options.format || m_options.sender || m_options.dest || m_options.copies) && !enveloping)
            return Usage(QStringLiteral("--format, --sender, --dest et --copies ne s'appliquent qu'à envelope"));
        if (enveloping && !m_options.pdf)
            return Usage(QStringLiteral("envelope demande --pdf SORTIE"));
        if (printing && (!m_options.style || !m_options.pdf))
            return Usage(QStringLiteral("print demande --style N et --pdf SORTIE"));
        // The style must have a layout; after that, a throwaway layout built with empty settings
        // is only asked whether the style supports filters and ranges.
        if (printing && !HasBookLayout(*m_options.style))
            return Usage(QStringLiteral("style non disponible : %1").arg(*m_options.style));
        if (printing && (m_options.filter || m_options.pages || m_options.letters)
            && !CreateBookLayout(*m_options.style, {})->HasFilterAndRange())
            return Usage(QStringLiteral("le style %1 s'imprime sans filtre ni étendue").arg(*m_options.style));
        // Applies to any command, but --pages and --letters only reach this point with print,
        // because the earlier print-only rule already refused them elsewhere.
        if (m_options.pages && m_options.letters)
            return Usage(QStringLiteral("--pages et --letters s'excluent"));
        if (m_options.preview && command != QLatin1String("find"))
            return Usage(QStringLiteral("--preview ne s'applique qu'à find"));
        const bool importing = command == QLatin1String("import-csv");
        if ((m_options.map || m_options.delimiter || m_options.encoding || m_options.preset) && !importing)
            return Usage(QStringLiteral("--map, --preset, --delimiter et --encoding ne s'appliquent qu'à import-csv"));
        // Without a preset or a mapping, no column would have a destination, so one of the two is
        // required.
        if (importing && !m_options.map && !m_options.preset)
            return Usage(QStringLiteral("import-csv demande --map C=CHAMP[,C=CHAMP...] ou --preset google|outlook"));
        // m_prefs starts from the defaults before a --prefs file, if given, is read into it, and
        // it stays in that state for the handler.
        SetDefaults(m_prefs);
        if (m_options.prefs) {
            if (const auto error = LoadPreferences(*m_options.prefs, m_prefs))
                return Fail(error->message);
        }
        // Calls the handler chosen above, which now reads m_options and m_prefs.
        return it->second();
    }

private:
    // Writes the problem (if there is one), the usage text and the sort codes to standard error,
    // and returns UsageError for every command-line mistake.
    int Usage(const QString& problem)
    {
        if (!problem.isEmpty())
            m_err.write("cardix-tool: " + problem.toUtf8() + '\n');
        m_err.write(kUsage);
        m_err.write(SortCodes().toUtf8());
        return UsageError;
    }

    // Goes through a temporary host so the message gets the same CRLF-to-LF treatment as messages
    // shown while opening or saving.
    int Fail(const QString& text)
    {
        ToolHost(m_err).Say(text);
        return DataError;
    }

    // Builds the sorting context for every PhoneBook. Accent folding is on only when
    // --no-convert-accents is absent and the preferences enable ConvertAccents. The short date
    // format is the current one unless --date-format replaces it.
    SortContext Context() const
    {
        SortContext c{KeyCollator(RegionalLocale(), !m_options.noConvertAccents && ConvertAccents(m_prefs)),
                      CurrentShortDateFormat()};
        if (m_options.dateFormat) {
            // A format with a character that Windows-1252 cannot hold falls back to "dd/MM/yyyy"
            // instead of failing.
            const auto pattern = ToCp1252(*m_options.dateFormat).value_or("dd/MM/yyyy");
            c.dateFormat = ShortDateFormat::FromPattern(NormaliseDateFormat(pattern));
        }
        return c;
    }

    BookSettings Settings()
    {
        // Passes a copy, so m_prefs itself is never handed to BookSettingsFrom.
        TAppPreferences prefs = m_prefs;
        return BookSettingsFrom(prefs);
    }

    // Converts each --password text to Windows-1252 bytes for comparison with the stored password;
    // a text that cannot be encoded becomes an empty byte string.
    std::vector<std::string> PasswordBytes() const
    {
        std::vector<std::string> out;
        for (const QString& p : m_options.passwords)
            out.push_back(ToCp1252(p).value_or(std::string()));
        return out;
    }

    // Opens a book; the failure's exit status when nothing usable was read.
    std::optional<int> Open(PhoneBook& book, const QString& fileName, OpenResult& result)
    {
        // The host carries the passwords so a protected book can be opened without prompting.
        ToolHost host(m_err, PasswordBytes());
        result = OpenCardixBookFile(book, fileName, host, Settings());
        // Returns an exit status only on failure; the caller continues on nullopt and reads
        // result.
        if (result.error)
            return Refused(*result.error);
        return std::nullopt;
    }

    // A book that gave nothing: its message once, where opening did not show it already.
    int Refused(const Error& error)
    {
        // When opening already printed the message through the host, only the status is returned,
        // so the same message is not printed twice.
        return OpeningShowed(error) ? int(DataError) : Fail(error.message);
    }

    int Info()
    {
        PhoneBook book(Context());
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(0), result))
            return *failed;
        // DOS books have no version tag, so they are reported by the word DOS.
        const QString version = result.version == BookVersion::Dos ? QStringLiteral("DOS") : result.versionTag;
        QByteArray notes;
        // Joins the notes as JSON strings separated by ", " to fill the notes array; no notes give
        // "[]".
        for (const QString& note : result.notes)
            notes += (notes.isEmpty() ? "" : ", ") + JsonString(note);
        m_out.write("{\n  \"version\": " + JsonString(version) + ",\n  \"entries\": "
                    + QByteArray::number(book.EntryCount()) + ",\n  \"protected\": "
                    + (book.IsPasswordProtected() ? "true" : "false") + ",\n  \"dateFormat\": "
                    + JsonString(result.writerDateFormat) + ",\n  \"notes\": [" + notes + "]\n}\n");
        return Success;
    }

    int Dump()
    {
        PhoneBook book(Context());
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(0), result))
            return *failed;
        std::vector<const TEntryRecord*> entries;
        // With --sort, entries come from the sorted view; without it, they keep the order in which
        // they were stored in the file.
        if (m_options.sort) {
            book.SortEntries(*m_options.sort);
            for (TEntryRecord* e : book.SortView().Entries())
                entries.push_back(e);
        } else {
            for (const auto& e : book.EntryList())
                entries.push_back(e.get());
        }
        m_out.write(EntriesToJson(entries));
        return Success;
    }

    int Load()
    {
        const QString source = m_options.positional.at(0);
        QFile in(source);
        // "-" wraps standard input in the QFile; any other text is opened as a path.
        const bool opened = source == QLatin1String("-") ? in.open(stdin, QIODevice::ReadOnly)
                                                         : in.open(QIODevice::ReadOnly);
        if (!opened)
            return Fail(QStringLiteral("Impossible de lire ") + source + QStringLiteral(" (")
                        + in.errorString() + QLatin1Char(')'));
        PhoneBook book(Context());
        // Each JSON entry is read against the book's default entry.
        const auto parsed = EntriesFromJson(in.readAll(), book.Options().DefaultEntry);
        if (const auto* error = std::get_if<Error>(&parsed))
            return Fail(error->message);
        const auto& entries = std::get<std::vector<TEntryRecord>>(parsed);
        // An empty array is refused, so load never writes a book with no entries.
        if (entries.empty())
            return Fail(msg::NoEntry);
        for (const auto& e : entries)
            book.AppendEntry(std::make_unique<TEntryRecord>(e));
        // Only the first --password protects the new book, cut to kPasswordCapacity bytes; any
        // further texts are ignored here.
        if (const auto passwords = PasswordBytes(); !passwords.empty())
            book.SetPassword(true, passwords.front().substr(0, kPasswordCapacity));
        // The book is only written once every entry has been appended and the password is set.
        return Write(book, m_options.positional.at(1));
    }

    int Save()
    {
        PhoneBook book(Context());
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(0), result))
            return *failed;
        // Opening converts any older version in memory; Write then saves it in the current format
        // to the second path, leaving the source untouched.
        return Write(book, m_options.positional.at(1));
    }

    int Write(PhoneBook& book, const QString& fileName)
    {
        // No passwords are needed to write, so the host only relays messages.
        ToolHost host(m_err);
        if (const auto error = SaveCardixBookFile(book, fileName, host, Settings()))
            return Fail(error->message);
        return Success;
    }

    int Merge()
    {
        PhoneBook book(Context());
        ToolHost host(m_err, PasswordBytes());
        // Reads both books into one PhoneBook and writes the third path, using the same passwords
        // for either book.
        const OpenResult result = MergeTwoCardixBookFile(book, m_options.positional.at(0), m_options.positional.at(1),
                                                         m_options.positional.at(2), host, Settings());
        if (result.error)
            return Refused(*result.error);
        // A merge that did not fully open but reported no error ends with DataError and prints
        // nothing more here.
        if (result.outcome != OpenOutcome::Opened)
            return DataError;
        m_out.write("{\n  \"entries\": " + QByteArray::number(book.EntryCount()) + "\n}\n");
        return Success;
    }

    int Options()
    {
        // The options file sits beside the book under a name derived from the book path; its
        // existence is checked first so a missing file gets its own message.
        const QString file = OptionsFileName(m_options.positional.at(0));
        if (!QFile::exists(file))
            return Fail(QStringLiteral("Fichier d'options introuvable : ") + file);
        TBookOptions options;
        if (const auto error = ReadBookOptionsFile(file, options))
            return Fail(error->message);
        m_out.write(BookOptionsToJson(options));
        return Success;
    }

    int Prefs()
    {
        // Reads the named file into a fresh TAppPreferences, independent of m_prefs and any
        // --prefs option.
        TAppPreferences prefs;
        if (const auto error = LoadPreferences(m_options.positional.at(0), prefs))
            return Fail(error->message);
        m_out.write(PreferencesToJson(prefs));
        return Success;
    }

    // The boxes of --fields: a street line names the box that covers both lines.
    std::variant<FindBoxSet, UsageFailure> Boxes() const
    {
        // Without --fields, all boxes are set, so every searchable field is searched.
        if (!m_options.fields)
            return FindBoxSet().set();
        FindBoxSet boxes;
        // Names are split on commas with empty parts dropped and are trimmed, so "LastName,
        // Street1" works. Naming the same box twice only sets it once.
        for (const QString& name : m_options.fields->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString trimmed = name.trimmed();
            const auto field = FieldByName(trimmed.toStdString());
            // A name only counts if FieldByName knows it and the find table lists that field; an
            // unknown name leaves field empty and matches nothing.
            const auto def = std::find_if(kFindFields.begin(), kFindFields.end(),
                                          [&field](const FindFieldDef& d) { return field && d.field == *field; });
            if (def == kFindFields.end()) {
                // Sex and Flags are entry fields too, never searched.
                const bool known = field || trimmed == QLatin1String("Sex") || trimmed == QLatin1String("Flags");
                return UsageFailure{(known ? QStringLiteral("champ exclu de la recherche : ")
                                           : QStringLiteral("champ inconnu : "))
                                    + trimmed};
            }
            boxes.set(def->box);
        }
        // Reached when --fields held only commas or spaces, for example "--fields ,".
        if (boxes.none())
            return UsageFailure{QStringLiteral("--fields demande une liste de champs")};
        return boxes;
    }

    // A text given on the command line, as Windows-1252 bytes; nothing (the message shown) when
    // one of its characters has no byte there.
    std::optional<std::string> TextArgument(const QString& text, const QString& what)
    {
        // On failure, ToCp1252 sets bad to the index of the first character it could not convert.
        qsizetype bad = 0;
        if (auto bytes = ToCp1252(text, &bad))
            return bytes;
        // A character outside the BMP spans two QChars; the pair is combined to report its real
        // code point, and bad + 1 < size keeps a lone high surrogate at the end from reading past
        // the text.
        const bool pair = bad + 1 < text.size() && text.at(bad).isHighSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text.at(bad), text.at(bad + 1)) : text.at(bad).unicode();
        // For example, U+0100 is reported as "0100" because the hexadecimal code is padded to four
        // digits, while a code above FFFF keeps all of its digits.
        Fail(what + QStringLiteral(" : le caractère « %1 » (U+%2) n'existe pas en Windows-1252")
                        .arg(text.mid(bad, pair ? 2 : 1))
                        .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        return std::nullopt;
    }

    // Opens the book and sorts it by --sort (by name by default); the start index of --from.
    std::variant<std::size_t, int> OpenForSearch(PhoneBook& book)
    {
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(0), result))
            return *failed;
        // Search always works on a sorted view, by last name when --sort is absent, so positions
        // match the list order.
        book.SortEntries(m_options.sort.value_or(SortByLastName));
        const int from = m_options.from.value_or(1);
        // An empty book has 0 entries, so even the default position 1 is refused, with the range
        // "1 à 0".
        if (from > book.EntryCount())
            return Usage(QStringLiteral("--from demande une position de 1 à %1").arg(book.EntryCount()));
        // Turns the 1-based --from into the 0-based index the search functions expect.
        return std::size_t(from - 1);
    }

    int Find()
    {
        // The fields and the search text are checked before the book is opened, so a bad argument
        // never reads the file.
        const auto boxes = Boxes();
        if (const auto* failure = std::get_if<UsageFailure>(&boxes))
            return Usage(failure->text);
        const auto text = TextArgument(m_options.positional.at(1), QStringLiteral("Texte cherché"));
        if (!text)
            return DataError;
        PhoneBook book(Context());
        const auto start = OpenForSearch(book);
        if (const int* status = std::get_if<int>(&start))
            return *status;
        const FindQuery query{*text, std::get<FindBoxSet>(boxes)};
        // The preview lists the names of every matching entry from the start position, as a
        // pretty-printed JSON array; no match gives "[]".
        if (m_options.preview) {
            QByteArray names;
            for (const ListedEntry& item : QuickPreview(book.SortView(), std::get<std::size_t>(start), query,
                                                        book.Context().collator))
                names += (names.isEmpty() ? "\n  " : ",\n  ") + JsonString(FromCp1252(item.name));
            m_out.write("[" + names + (names.isEmpty() ? "]\n" : "\n]\n"));
            return Success;
        }
        const auto hit = FindNextEntry(book.SortView(), std::get<std::size_t>(start), query);
        // A search with no match is not an error: it prints null, shows the end-of-search message
        // on standard error, and succeeds.
        if (!hit) {
            m_out.write("null\n");
            ToolHost(m_err).Say(kEndOfSearch);
            return Success;
        }
        // Indexed by the view of the hit; slot 0 is the empty string.
        static const char* const views[] = {"", "personal", "supplementary", "company"};
        // The position is converted back to the 1-based place in the sorted list.
        m_out.write("{\n  \"position\": " + QByteArray::number(qulonglong(hit->index + 1)) + ",\n  \"field\": \""
                    + FieldDef(hit->field).name + "\",\n  \"view\": \"" + views[int(hit->view)] + "\"\n}\n");
        return Success;
    }

    int Replace()
    {
        const auto boxes = Boxes();
        if (const auto* failure = std::get_if<UsageFailure>(&boxes))
            return Usage(failure->text);
        // The search text and the replacement must both fit in Windows-1252 before the book is
        // opened.
        const auto search = TextArgument(m_options.positional.at(2), QStringLiteral("Texte cherché"));
        if (!search)
            return DataError;
        const auto replacement = TextArgument(m_options.positional.at(3), QStringLiteral("Texte de remplacement"));
        if (!replacement)
            return DataError;
        PhoneBook book(Context());
        const auto start = OpenForSearch(book);
        if (const int* status = std::get_if<int>(&start))
            return *status;
        // Replaces in every matching entry from the start position and counts the entries and
        // fields changed.
        const ReplaceCount count =
            ReplaceAll(book, std::get<std::size_t>(start), {*search, std::get<FindBoxSet>(boxes)}, *replacement);
        // The counts are only printed after the changed book has been written to SORTIE.
        if (const int status = Write(book, m_options.positional.at(1)); status != Success)
            return status;
        m_out.write("{\n  \"entries\": " + QByteArray::number(count.entries) + ",\n  \"fields\": "
                    + QByteArray::number(count.fields) + "\n}\n");
        return Success;
    }

    // The dialling command of a number field.
    static std::optional<DialCommand> DialCommandNamed(const QString& field)
    {
        // Matching is exact and case-sensitive; the name "Cellullar" is the spelling accepted on
        // the command line and maps to DialCommand::Cellular.
        static const std::pair<const char*, DialCommand> kFields[] = {
            {"Phone1", DialCommand::Phone1},       {"Phone2", DialCommand::Phone2}, {"WorkPhone", DialCommand::WorkPhone},
            {"Cellullar", DialCommand::Cellular}, {"Pager", DialCommand::Pager},   {"CiePhone", DialCommand::CiePhone},
        };
        for (const auto& [name, command] : kFields) {
            if (field == QLatin1String(name))
                return command;
        }
        return std::nullopt;
    }

    int Birthdays()
    {
        PhoneBook book(Context());
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(0), result))
            return *failed;
        // The preference settings are overridden in order: --days, then --no-today, and finally
        // --check, which turns the already adjusted settings into the menu check's settings.
        BirthdaySettings settings = BirthdaySettings::From(m_prefs);
        if (m_options.days)
            settings.daysBefore = *m_options.days;
        if (m_options.noToday)
            settings.today = false;
        if (m_options.check)
            settings = settings.ForMenuCheck();
        // Reads the view in the book's opening order, since this command never sorts.
        const QString announcements =
            BirthdayAnnouncements(book.SortView(), *m_options.today, settings, book.Context().dateFormat);
        // A day without announcements prints nothing and still succeeds.
        if (!announcements.isEmpty())
            m_out.write(BirthdayMessage(announcements).toUtf8());
        return Success;
    }

    // The entry at --position of the list sorted by --sort (by name by default).
    std::variant<const TEntryRecord*, int> EntryAtPosition(PhoneBook& book)
    {
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(0), result))
            return *failed;
        // As in search, positions refer to the list sorted by --sort, by last name by default.
        book.SortEntries(m_options.sort.value_or(SortByLastName));
        // Run already required --position for the commands that call this, so dereferencing it
        // here is valid; a position past the end is a usage error.
        if (*m_options.position > book.EntryCount())
            return Usage(QStringLiteral("--position demande une position de 1 à %1").arg(book.EntryCount()));
        return book.SortView().at(std::size_t(*m_options.position - 1));
    }

    int Address()
    {
        PhoneBook book(Context());
        const auto found = EntryAtPosition(book);
        if (const int* status = std::get_if<int>(&found))
            return *status;
        const TEntryRecord* entry = std::get<const TEntryRecord*>(found);
        // Gives CopiedAddress each field as its own std::string copy, read on demand from the
        // entry.
        const FieldTexts fields = [entry](EntryField f) { return std::string(entry->Text(f)); };
        // The company flag chooses the company view of the address; the preferences shape the
        // copied text.
        m_out.write(CopiedAddress(fields, m_options.company, m_prefs).toUtf8());
        return Success;
    }

    int Dial()
    {
        PhoneBook book(Context());
        const auto found = EntryAtPosition(book);
        if (const int* status = std::get_if<int>(&found))
            return *status;
        // Dereferencing DialCommandNamed is valid because Run refused any --field it does not
        // know.
        const auto request = DialRequestFor(*DialCommandNamed(*m_options.field), *std::get<const TEntryRecord*>(found), m_prefs);
        // An entry without a usable number for this field prints null and succeeds, since nothing
        // is dialled.
        if (!request || request->number.empty()) {
            m_out.write("null\n");
            return Success;
        }
        // --prefix K selects DialPrefixes[K - 1]; Parse limits K to 1 to 6. Without it, no prefix
        // is used.
        const std::string chosen = m_options.prefix ? m_prefs.DialPrefixes[std::size_t(*m_options.prefix - 1)] : std::string();
        const std::string dial = DialString(chosen, request->number, m_prefs);
        // All three texts are converted from Windows-1252 to JSON strings; the log line is built
        // from the dial string and the party name.
        m_out.write("{\n  \"dial\": " + JsonString(FromCp1252(dial)) + ",\n  \"party\": "
                    + JsonString(FromCp1252(request->name)) + ",\n  \"log\": "
                    + JsonString(CallLogText(dial, request->name)) + "\n}\n");
        return Success;
    }

    // The checked flags of --filter, 1 to 12 separated by commas.
    std::optional<PrintFilter> FilterOption() const
    {
        PrintFilter filter;
        // Without --filter, the default filter is returned unchanged.
        if (!m_options.filter)
            return filter;
        // Starts with every flag cleared, so only the listed attributes are checked. For example,
        // "1,4" checks indices 0 and 3.
        filter.enabled = true;
        filter.SelectNone();
        // Empty parts are kept by this split, so "1,,4" fails on the empty part just as a number
        // outside 1 to kPrintFlagCount does.
        for (const QString& part : m_options.filter->split(QLatin1Char(','))) {
            bool ok = false;
            const int flag = part.trimmed().toInt(&ok);
            if (!ok || flag < 1 || flag > kPrintFlagCount)
                return std::nullopt;
            filter.checked[std::size_t(flag - 1)] = true;
        }
        return filter;
    }

    // --pages A-B (either side may be empty) or --letters; all pages otherwise.
    std::optional<PrintRange> RangeOption() const
    {
        PrintRange range;
        if (m_options.pages) {
            // Exactly one '-' is needed: "3-" gives from "3" and an empty to, while "1-2-3" is
            // refused. The bounds are passed on as text.
            const QStringList bounds = m_options.pages->split(QLatin1Char('-'));
            if (bounds.size() != 2)
                return std::nullopt;
            range.kind = PrintRangeKind::SomePages;
            range.pagesFrom = bounds.at(0);
            range.pagesTo = bounds.at(1);
        } else if (m_options.letters) {
            // Letters outside Windows-1252 make the whole option invalid.
            const auto letters = ToCp1252(*m_options.letters);
            if (!letters)
                return std::nullopt;
            range.kind = PrintRangeKind::SomeLetters;
            range.letters = LettersToPrint(*letters);
        }
        // Neither option leaves the range at its default, which prints all pages.
        return range;
    }

    int Print()
    {
        // Both options are parsed before the book is opened; Run has already checked that the
        // style supports them.
        const auto filter = FilterOption();
        if (!filter)
            return Usage(QStringLiteral("--filter demande des attributs de 1 à 12 séparés par des virgules"));
        const auto range = RangeOption();
        if (!range)
            return Usage(QStringLiteral("--pages demande des pages A-B, --letters des lettres"));
        // A filter that parses but is refused by its own rule ends as a data error with that
        // message.
        if (const auto refusal = filter->Refusal())
            return Fail(*refusal);
        PhoneBook book(Context());
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(0), result))
            return *failed;

        const int style = *m_options.style;
        TBookOptions& options = book.Options();
        const PrintEntryOrder order(book);
        const std::unique_ptr<BookLayout> layout = CreateBookLayout(style, LayoutSettings::From(m_prefs, book.Context()));
        // --title overrides the booklet title stored in the book options.
        layout->Title = m_options.title.value_or(FromCp1252(options.BookletTitle));
        // Styles without filters and ranges always get an empty filter, whatever --filter said.
        layout->SetEntries(order.Entries(), layout->HasFilterAndRange() ? PrintEntryFilter(*filter, options)
                                                                        : PrintEntryFilter());

        // The working letters of this style are loaded into the options before printing and stored
        // back afterwards, even when writing the PDF failed.
        LoadWorkingLetters(options, style);
        std::optional<BookLayout::RunResult> run;
        // The paint callback fails when the layout returns no result, and WritePdf then writes no
        // file; run is only read after a successful write.
        const int written = WritePdf([&](QPdfWriter& writer) {
            writer.setPageOrientation(FindPrintStyle(style)->orientation);
            run = layout->Print(writer, book.BookFileName(), layout->HasFilterAndRange() ? *range : PrintRange{},
                                options);
            return run.has_value();
        });
        StoreWorkingLetters(options, style);
        if (written != Success)
            return written;
        // total and printed come from the layout's run; lastPrinted is read from the options for
        // this style after they were stored back.
        m_out.write("{\n  \"pages\": " + QByteArray::number(run->total) + ",\n  \"printed\": "
                    + QByteArray::number(run->printed) + ",\n  \"lastPrinted\": "
                    + JsonString(FromCp1252(options.LastPrintedLetters[std::size_t(style)])) + "\n}\n");
        return Success;
    }

    // Writes --pdf with what `paint` draws on it, whole or not at all.
    int WritePdf(const std::function<bool(QPdfWriter&)>& paint)
    {
        // The reason is added in parentheses only when the error carries a message.
        if (const auto error = WritePdfFile(*m_options.pdf, paint))
            return Fail(QStringLiteral("Impossible d'écrire ") + *m_options.pdf
                        + (error->message.isEmpty() ? QString() : QStringLiteral(" (") + error->message + QLatin1Char(')')));
        return Success;
    }

    // The envelope of the entry at --position, one PDF page per copy; no copy writes no file.
    int PrintEnvelope()
    {
        PhoneBook book(Context());
        const auto found = EntryAtPosition(book);
        if (const int* status = std::get_if<int>(&found))
            return *status;
        // Each choice falls back to its default: personal sender, personal recipient, format 1 and
        // one copy.
        const EnvelopeChoice choice{m_options.sender.value_or(EnvelopeSender::Personal),
                                    m_options.dest.value_or(EnvelopeRecipient::Personal), m_options.format.value_or(1),
                                    m_options.copies.value_or(1)};
        // Zero copies skips the PDF but still requires the entry at --position, and still reports
        // "copies": 0.
        if (choice.copies > 0) {
            Envelope envelope(choice.format);
            envelope.Fill(choice, std::get<const TEntryRecord*>(found), book.Options(), LayoutSettings::From(m_prefs));
            const int written = WritePdf([&](QPdfWriter& writer) {
                // The page layout follows the envelope format, so every copy is printed on a page
                // of envelope size.
                writer.setPageLayout(EnvelopePageLayout(choice.format));
                return envelope.PrintCopies(writer, choice.copies);
            });
            if (written != Success)
                return written;
        }
        m_out.write("{\n  \"copies\": " + QByteArray::number(choice.copies) + "\n}\n");
        return Success;
    }

    // The codes of the export formats, as the usage error lists them.
    static QString ExportCodes()
    {
        QStringList codes;
        for (const ExportFormatDef& def : kExportFormats)
            codes << QString::fromLatin1(def.code);
        return codes.join(QStringLiteral(", "));
    }

    // The entries of the sorted view (the order the book opens in, or --sort) into OUT.
    // Every export opens BOOK, sorts it by --sort, writes OUT and reports the entries it holds;
    // the favorites also report their shortcuts.
    int Export()
    {
        // Run already checked this code against the export table.
        const QString format = m_options.positional.at(0);  // one of the export table's codes
        PhoneBook book(Context());
        OpenResult result;
        if (const auto failed = Open(book, m_options.positional.at(1), result))
            return *failed;
        // Without --sort, the view keeps the order the book opened in.
        if (m_options.sort)
            book.SortEntries(*m_options.sort);
        const QString& out = m_options.positional.at(2);
        // -1 means the format does not report shortcuts; only favorites sets it, to 0 and then
        // through the pointer.
        int shortcuts = -1;
        QStringList notices;  // what an export wrote otherwise than asked, said on standard error
        std::optional<Error> error;
        // Each branch sets error only on failure. The notices collected by bookmarks are shown
        // only once the export has succeeded.
        if (format == QLatin1String("csv"))
            error = ExportCsvFile(out, book, m_options.headers);
        else if (format == QLatin1String("text"))
            error = ExportTextFile(out, book, m_options.headers);
        else if (format == QLatin1String("xlsx"))
            error = ExportSpreadsheetFile(out, book);
        else if (format == QLatin1String("addressbook"))
            error = ExportNetscapeAddressBook(out, book, UserFullName());
        else if (format == QLatin1String("bookmarks"))
            // A new folder named by the preferences and dated now, inserted into OUT, which must exist.
            error = ExportNetscapeBookmarks(
                out, book,
                MakeBookmarkFolder(m_prefs.ebxExportFolderName, QDateTime::currentDateTime(), book.Context().dateFormat),
                nullptr, &notices);
        else if (format == QLatin1String("favorites"))
            // OUT is the favorites folder; the export folder of shortcuts goes inside it.
            error = ExportFavorites(out, m_prefs.ebxExportFolderName, book, &(shortcuts = 0));
        else if (format == QLatin1String("nicknames"))
            // OUT is the mail client's folder, whose "Nickname" folder gets the nickname file.
            error = ExportNicknameFile(out, m_prefs.ebxExportFolderName, book);
        else if (format == QLatin1String("vcard"))
            error = ExportVCardFile(out, book,
                                    m_options.vcardVersion == QLatin1String("3.0") ? VCardVersion::V30 : VCardVersion::V40);
        else
            return Usage(QStringLiteral("format non disponible : ") + format);
        // The count reported is that of the whole book, not of what a format kept.
        if (error)
            return Fail(error->message);
        ToolHost host(m_err);
        for (const QString& notice : notices)
            host.Say(notice);
        QByteArray json = "{\n  \"entries\": " + QByteArray::number(book.EntryCount());
        if (shortcuts >= 0)
            json += ",\n  \"shortcuts\": " + QByteArray::number(shortcuts);
        m_out.write(json + "\n}\n");
        return Success;
    }

    // The destination of each column from --map: C=FIELD pairs, FIELD an entry field's name or a
    // destination number; -1 for the columns it does not name; nothing when a pair cannot be read.
    std::optional<std::vector<int>> CsvMapping() const
    {
        std::vector<int> mapping;
        // An absent or empty --map gives an empty mapping, which means no column is named.
        for (const QString& pair : m_options.map.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList sides = pair.split(QLatin1Char('='));
            bool ok = false;
            // A pair must split into exactly two sides around '='; otherwise column stays 0 and
            // the range check refuses it, as it does for a column above kCsvColumnLimit.
            const int column = sides.size() == 2 ? sides.at(0).trimmed().toInt(&ok) : 0;
            if (!ok || column < 1 || column > kCsvColumnLimit)
                return std::nullopt;
            const QString name = sides.at(1).trimmed();
            // A destination is either a number or a field name that CsvDestinationOf can place;
            // both must fall in 0 to kCsvDestinations.size() - 1.
            std::optional<int> destination = name.toInt(&ok);
            if (!ok) {
                const auto field = FieldByName(name.toStdString());
                destination = field ? CsvDestinationOf(*field) : std::nullopt;
            }
            if (!destination || *destination < 0 || std::size_t(*destination) >= kCsvDestinations.size())
                return std::nullopt;
            // Grows the vector to the highest column named so far, filling gaps with -1. For
            // example, "2=LastName,5=0" gives [-1, d, -1, -1, 0], where d is the destination of
            // LastName. A later pair for the same column replaces an earlier one.
            if (std::size_t(column) > mapping.size())
                mapping.resize(std::size_t(column), -1);
            mapping[std::size_t(column - 1)] = *destination;
        }
        return mapping;
    }

    // What "Terminer" of the import builds, with --preset and --map for the dialog's choices.
    int ImportCsv()
    {
        // The mapping is checked before the file is read, so a bad --map costs no read.
        const auto mapping = CsvMapping();
        if (!mapping)
            return Usage(QStringLiteral("--map demande C=CHAMP[,C=CHAMP...] : C une colonne de 1 à %1, CHAMP un champ "
                                        "importable ou une destination de 0 à %2")
                             .arg(kCsvColumnLimit)
                             .arg(kCsvDestinations.size() - 1));
        CsvReadOptions read;
        // Only the first character of --delimiter is used, and it must exist in Windows-1252; an
        // empty value falls back to detection from the file, just as the option's absence does.
        if (m_options.delimiter && !m_options.delimiter->isEmpty()) {
            const auto byte = ToCp1252Char(m_options.delimiter->at(0).unicode());
            if (!byte)
                return Usage(QStringLiteral("--delimiter demande un caractère de Windows-1252"));
            read.delimiter = *byte;
        } else {
            read.delimiter = DetectCsvFileDelimiter(m_options.positional.at(0));
        }
        const QString encoding = m_options.encoding.value_or(QStringLiteral("auto"));
        read.encoding = encoding == QLatin1String("utf-8")          ? CsvEncoding::Utf8
                        : encoding == QLatin1String("windows-1252") ? CsvEncoding::Windows1252
                                                                    : CsvEncoding::Auto;
        // Quoted line breaks inside fields are only honoured when a preset is used.
        read.quotedLineBreaks = m_options.preset.has_value();  // address books quote line breaks
        auto table = ReadCsvFile(m_options.positional.at(0), read);
        if (const auto* error = std::get_if<Error>(&table))
            return Fail(error->message);
        CsvTable& csv = std::get<CsvTable>(table);
        // The mapping's size is its highest named column, so naming column 7 of a 5-column file
        // fails here.
        if (int(mapping->size()) > csv.columns)
            return Fail(QStringLiteral("--map nomme la colonne %1, mais le fichier n'a que %2 colonnes")
                            .arg(mapping->size())
                            .arg(csv.columns));
        // The preset maps the columns its header row names, and the row is not imported.
        PhoneBook book(Context());
        CsvImportPlan plan;
        plan.table = std::move(csv);
        if (m_options.preset) {
            const std::size_t preset = *CsvPresetByCode(m_options.preset->toStdString());
            const QString file = QStringLiteral("« ") + m_options.positional.at(0) + QStringLiteral(" »");
            // The preset maps the columns by the names in the header row; when it cannot, the
            // message quotes that row and points to --map.
            if (!ApplyCsvPreset(preset, plan))
                return Fail(file + QStringLiteral(" n'a pas été importé. ")
                            + CsvHeaderNotKnown(preset, CsvRowValues(plan.table, 0))
                            + QStringLiteral(" Associez les colonnes avec --map C=CHAMP."));
            // A file holding only its header row leaves no entries once the header is dropped.
            if (plan.table.rows == 0)
                return Fail(file + QStringLiteral(" ne contient que sa ligne d'en-tête : aucune entrée à importer"));
        }
        // Columns with no destination get 0, which ignores them; values already set by the preset
        // are kept.
        plan.mapping.resize(std::size_t(plan.table.columns), 0);
        for (std::size_t c = 0; c < mapping->size(); ++c) {
            // --map entries of -1 are gaps; every other entry replaces what the preset chose for
            // that column, so --map adds columns or replaces them.
            if ((*mapping)[c] >= 0)
                plan.mapping[c] = (*mapping)[c];
        }
        // The preview's report, as the dialog lists it; a book that would not fit is not built.
        ToolHost host(m_err);
        const ImportReport report = CsvImportReport(plan, book.Context().dateFormat);
        // The space check uses the folder of the output file, and the book is not built when it
        // would not fit.
        if (const auto problem = ImportSpaceProblem(report, QFileInfo(m_options.positional.at(1)).absolutePath()))
            return Fail(*problem);
        QByteArray notices;
        // Each report line goes to standard error and into the notices array of the JSON.
        for (const QString& notice : report.Lines()) {
            host.Say(notice);
            notices += (notices.isEmpty() ? "\n    " : ",\n    ") + JsonString(notice);
        }
        BuildImportedBook(plan, book);
        if (const int status = Write(book, m_options.positional.at(1)); status != Success)
            return status;
        m_out.write("{\n  \"entries\": " + QByteArray::number(book.EntryCount()) + ",\n  \"notices\": ["
                    + notices + (notices.isEmpty() ? "]" : "\n  ]") + "\n}\n");
        return Success;
    }

    // The book the vCard import builds; what it loses goes to standard error.
    int ImportVCard()
    {
        PhoneBook book(Context());
        // The cards are read with the book's date format; a read error ends the command before
        // anything is built.
        auto read = ReadVCardFile(m_options.positional.at(0), book.Context().dateFormat);
        if (const auto* error = std::get_if<Error>(&read))
            return Fail(error->message);
        VCardImport& cards = std::get<VCardImport>(read);
        ToolHost host(m_err);
        const ImportReport report = VCardImportReport(cards);
        // As in the CSV import, the space check happens before the book is built.
        if (const auto problem = ImportSpaceProblem(report, QFileInfo(m_options.positional.at(1)).absolutePath()))
            return Fail(*problem);
        // Losses go to standard error only; the JSON reports just the number of entries.
        for (const QString& loss : report.Lines())
            host.Say(loss);
        // The parsed cards are moved into the book, so cards must not be used after this.
        BuildVCardBook(std::move(cards), book);
        if (const int status = Write(book, m_options.positional.at(1)); status != Success)
            return status;
        m_out.write("{\n  \"entries\": " + QByteArray::number(book.EntryCount()) + "\n}\n");
        return Success;
    }

    QIODevice& m_out;
    QIODevice& m_err;
    // Filled by Run from Parse, with the command removed from positional.
    ToolOptions m_options;
    // Defaults plus any --prefs file, set in Run before a handler runs.
    TAppPreferences m_prefs;
};

}  // namespace

int RunTool(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    // A fresh Tool per call, so options and preferences never carry over between runs.
    return Tool(out, err).Run(arguments);
}

}  // namespace cardix::cli
