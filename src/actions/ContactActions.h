#pragma once

// What the contact actions decide, without a display: the dial string and its log line, the mail
// and web command lines and addresses, the launch error texts, the two logs' lines, the birthday
// announcements and the address put on the clipboard. The windows only carry them out.
#include "book/DateFormat.h"
#include "book/EntryRecord.h"
#include "book/PhoneBook.h"
#include "settings/AppPreferences.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardix {

// ---- Dialling ----

// The eight commands of the "&Entrée" menu that dial or fax, in menu order (Ctrl+1 to Ctrl+8).
enum class DialCommand { Phone1, Phone2, Fax, WorkPhone, Cellular, Pager, CiePhone, CieFax };

// "Last First" (a leading space when only the first name is there).
std::string PersonName(const TEntryRecord& entry);
// CieName, " - " when a person name part exists, then the person name.
std::string CompanyName(const TEntryRecord& entry);

// The number a command dials (the pager number with its suffix: PagerDelay / 2 commas and
// PagerPhone, when PagerActive and PagerPhone is set) and the name passed with it; nothing for the
// two fax commands.
struct DialRequest {
    std::string number;
    std::string name;
};
std::optional<DialRequest> DialRequestFor(DialCommand command, const TEntryRecord& entry, const TAppPreferences& prefs);

// The dial string: the general prefix (when active), the chosen prefix, the number, nothing between.
std::string DialString(std::string_view chosenPrefix, std::string_view number, const TAppPreferences& prefs);
// The call log's event text: "a fait un appel à: " + dial string + " (" + name + ")".
QString CallLogText(std::string_view dialString, std::string_view name);

// ---- E-mail and web ----

// What a mail or web command does: start a command line, open an address with the desktop's
// default program, or nothing (an empty address without a configured program).
struct Launch {
    enum Kind { Nothing, CommandLine, OpenAddress } kind = Nothing;
    QString text;  // the command line or the address
};
Launch MailLaunch(std::string_view client, std::string_view address);
Launch WebLaunch(std::string_view browser, std::string_view address);

// The lead-ins of the failures (M1 to M4), each of three lines ended by CR LF.
enum class LaunchFailure { MailClient, DefaultMail, Browser, DefaultBrowser };
QString LaunchFailureText(LaunchFailure which);
// The error text of a launch code: the table's English text or "Erreur inconnue", CR LF,
// "(Erreur # " code ")".
QString ShellExecError(int code);
// The codes of the platform's failures: program not found 2, access denied 5, no program for the
// address 31; anything else 0 ... as the table reads them.
inline constexpr int kLaunchNotFound = 2;
inline constexpr int kLaunchAccessDenied = 5;
inline constexpr int kLaunchNoAssociation = 31;
// The event text of a personal e-mail: "a laissé un e-mail à: " + address.
QString MailLogText(std::string_view address);

// ---- The two logs ----

// One line: the date in the short date format in force, a space, the locale's long time (left out
// at exactly midnight), " , utilisateur ", the user's login name, a space, the event text, CR LF.
QString LogLine(const QDateTime& now, const ShortDateFormat& dateFormat, const QString& userName, const QString& text);
// Appends a line to a log file (UTF-8): created when missing, opened and closed for the line;
// nothing when the name is empty; every failure silent.
void AppendLogLine(const QString& fileName, const QString& line);
// The login name of the user: $USER, else the password database's; empty when unknown.
QString LoginName();
// The clock and the user, replaceable by tests.
struct LogContext {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    std::function<QString()> userName;  // default: the login name
    ShortDateFormat dateFormat = CurrentShortDateFormat();
};
void AddToGenLog(const TAppPreferences& prefs, const QString& text, const LogContext& context = {});
void AddToCallLog(const TAppPreferences& prefs, const QString& text, const LogContext& context = {});
// The event texts of the general log.
namespace logtext {
inline const QString Started = QStringLiteral("a lancé le logiciel");
inline const QString CloseAsked = QStringLiteral("a demandé de fermer le logiciel");
inline const QString Closed = QStringLiteral("a fermé le logiciel");
inline const QString BookOptionsOpened = QStringLiteral("a été dans Cardix | Options");
inline const QString BookOptionsChanged = QStringLiteral("a modifié des options dans Cardix | Options");
inline const QString PreferencesOpened = QStringLiteral("a été dans Outils | Options");
inline const QString PreferencesChanged = QStringLiteral("a modifié des options dans Outils | Options");
}  // namespace logtext

// ---- Birthdays ----

struct BirthdaySettings {
    bool reminder = true;
    int daysBefore = 1;
    bool today = true;
    static BirthdaySettings From(const TAppPreferences& prefs);
    // The menu command's rules: a 3-day window when reminders are off, today always on.
    BirthdaySettings ForMenuCheck() const;
};
// The check over the list in order: the announcement lines of the entries due and not yet
// reminded (each then marked reminded); empty when nothing is due. A 29 February birthday is due on
// 28 February in other years; with a window of a year or more the nearer date is announced.
QString BirthdayAnnouncements(const SortedView& view, const QDate& today, const BirthdaySettings& settings,
                              const ShortDateFormat& dateFormat);
// The whole message: "Il y a les anniversaires suivants:", two line ends, the announcements.
QString BirthdayMessage(const QString& announcements);

// ---- Copy address ----

// The texts of the edit boxes as they stand (personal or company), by field.
using FieldTexts = std::function<std::string(EntryField)>;
// The clipboard's lines joined by CR LF, no line end after the last; the company address when the
// company view is in front.
QString CopiedAddress(const FieldTexts& fields, bool companyView, const TAppPreferences& prefs);

}  // namespace cardix
