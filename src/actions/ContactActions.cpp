/*
 * Turns an entry and the preferences into the text each contact action needs, leaving the windows
 * only to run or show it. Stored texts are Windows-1252 bytes and go through FromCp1252 wherever
 * they become a QString. The dial number and names stay as bytes until CallLogText converts them.
 * The log helpers build a dated line and append it to the file the preferences name, taking the
 * clock and the user from a LogContext. The birthday check writes back to the entries, marking
 * each one it announces so that a later pass over the same view skips it.
 */
#include "actions/ContactActions.h"

#include "book/Cp1252.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace cardix {
namespace {

// Reads a stored field, kept as Windows-1252 bytes, as a QString for the announcement texts.
QString Text(const TEntryRecord& entry, EntryField field) { return FromCp1252(entry.Text(field)); }

}  // namespace

// ---- Dialling ----

std::string PersonName(const TEntryRecord& entry)
{
    // Starts from the last name, so an empty last name with first name "Ann" gives " Ann", leading
    // space included.
    std::string name(entry.Text(EntryField::LastName));
    const std::string_view first = entry.Text(EntryField::FirstName);
    if (!first.empty())
        name.append(" ").append(first);
    return name;
}

std::string CompanyName(const TEntryRecord& entry)
{
    std::string name(entry.Text(EntryField::CieName));
    // Either name part is enough for the separator: CieName "Acme" with only FirstName "Ann" gives
    // "Acme -  Ann", the second space coming from PersonName.
    if (!entry.Text(EntryField::LastName).empty() || !entry.Text(EntryField::FirstName).empty())
        name += " - ";
    return name + PersonName(entry);
}

std::optional<DialRequest> DialRequestFor(DialCommand command, const TEntryRecord& entry, const TAppPreferences& prefs)
{
    // Each personal command dials one field of the entry and passes the person name, not the
    // company name.
    auto person = [&entry](EntryField field) {
        return DialRequest{std::string(entry.Text(field)), PersonName(entry)};
    };
    switch (command) {
    case DialCommand::Phone1: return person(EntryField::Phone1);
    case DialCommand::Phone2: return person(EntryField::Phone2);
    case DialCommand::WorkPhone: return person(EntryField::WorkPhone);
    case DialCommand::Cellular: return person(EntryField::Cellullar);
    case DialCommand::Pager: {
        // With PagerDelay 5 and PagerPhone "5551234", pager "5550000" becomes "5550000,,5551234":
        // 5 / 2 gives two commas, and a negative delay is clamped to none.
        DialRequest request = person(EntryField::Pager);
        // Each comma is a two-second pause before the call-back number. An empty pager number gets
        // no suffix, so that nothing is dialled rather than the call-back number alone.
        if (prefs.PagerActive && !prefs.PagerPhone.empty() && !request.number.empty())
            request.number += std::string(std::size_t(std::max(prefs.PagerDelay, 0) / 2), ',') + prefs.PagerPhone;
        return request;
    }
    // The company phone is passed with CompanyName, so the call log shows the company and, when
    // present, the person.
    case DialCommand::CiePhone: return DialRequest{std::string(entry.Text(EntryField::CiePhone)), CompanyName(entry)};
    // Both fax commands give no request, so the caller has nothing to dial.
    case DialCommand::Fax:
    case DialCommand::CieFax: return std::nullopt;
    }
    // Reached only for a value outside the enumerators, which also gets no request.
    return std::nullopt;
}

std::string DialString(std::string_view chosenPrefix, std::string_view number, const TAppPreferences& prefs)
{
    // With DialPrefixActive and DialPrefix "9", chosen prefix "1" and number "5551234" give
    // "915551234"; with the prefix inactive the string starts at the chosen prefix.
    std::string dial = prefs.DialPrefixActive ? prefs.DialPrefix : std::string();
    return dial.append(chosenPrefix).append(number);
}

QString CallLogText(std::string_view dialString, std::string_view name)
{
    return QStringLiteral("a fait un appel à: ") + FromCp1252(dialString) + QStringLiteral(" (") + FromCp1252(name)
           + QLatin1Char(')');
}

// ---- E-mail and web ----

Launch MailLaunch(std::string_view client, std::string_view address)
{
    // A configured client always wins and gets the address as its argument, even an empty one,
    // which leaves a trailing space.
    if (!client.empty())
        return {Launch::CommandLine, FromCp1252(client) + QLatin1Char(' ') + FromCp1252(address)};
    // Without a client, an empty address gives the Nothing launch rather than a bare "mailto:".
    if (address.empty())
        return {};
    return {Launch::OpenAddress, QStringLiteral("mailto:") + FromCp1252(address)};
}

Launch WebLaunch(std::string_view browser, std::string_view address)
{
    if (!browser.empty()) {
        // Only the letters a-z are upper-cased for the test, as the Windows ASCII upper-casing does.
        std::string upper(address);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        const bool hasScheme = upper.find("HTTP://") != std::string::npos;
        return {Launch::CommandLine, FromCp1252(browser) + (hasScheme ? QStringLiteral(" ") : QStringLiteral(" http://"))
                                         + FromCp1252(address)};
    }
    // Without a browser the desktop opens the address; any "//" counts as a scheme already there.
    QString url = FromCp1252(address);
    if (!url.contains(QLatin1String("//")))
        url.prepend(QLatin1String("http://"));
    if (url.isEmpty() || url == QLatin1String("http://"))
        return {};
    return {Launch::OpenAddress, url};
}

QString LaunchFailureText(LaunchFailure which)
{
    // Both texts start empty, so a value outside the four failures still yields the frame, with
    // its first two lines empty.
    const char16_t* first = u"";
    const char16_t* second = u"";
    switch (which) {
    case LaunchFailure::MailClient:
        first = u"Impossible de lancer votre client E-Mail.";
        second = u"Veuillez aller dans Outils|Options, dans la section \"Outils\", pour vérifier le client e-mail.";
        break;
    case LaunchFailure::DefaultMail:
        first = u"Vous semblez ne pas avoir de client e-mail par défaut.";
        second = u"Veuillez aller dans Outils|Options, dans la section \"Outils\", pour définir un client e-mail.";
        break;
    case LaunchFailure::Browser:
        first = u"Impossible de lancer votre fureteur WWW.";
        second = u"Veuillez aller dans Outils|Options, dans la section \"Outils\", pour vérifier le fureteur WWW.";
        break;
    case LaunchFailure::DefaultBrowser:
        first = u"Vous semblez ne pas avoir de fureteur WWW par défaut.";
        second = u"Veuillez aller dans Outils|Options, dans la section \"Outils\", pour définir un fureteur WWW.";
        break;
    }
    return QString::fromUtf16(first) + QStringLiteral("\r\n") + QString::fromUtf16(second)
           + QStringLiteral("\r\nMessage d'erreur:\r\n");
}

QString ShellExecError(int code)
{
    static constexpr std::pair<int, const char*> kTexts[] = {
        {0, "The operating system is out of memory or resources"},
        {2, "The specified file was not found."},
        {3, "The specified path was not found."},
        {5, "The operating system denied access to the specified file."},
        {8, "There was not enough memory to complete the operation."},
        {11, "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)."},
        {26, "A sharing violation occurred."},
        {27, "The filename association is incomplete or invalid."},
        {28, "The DDE transaction could not be completed because the request timed out."},
        {29, "The DDE transaction failed."},
        {30, "The DDE transaction could not be completed because other DDE transactions were being processed."},
        {31, "There is no application associated with the given filename extension."},
        {32, "The specified dynamic-link library was not found."},
    };
    // Looked up by exact code: code 2 gives "The specified file was not found.", CR LF, "(Erreur #
    // 2)"; code 99 gives "Erreur inconnue", CR LF, "(Erreur # 99)".
    const auto* it = std::find_if(std::begin(kTexts), std::end(kTexts), [code](const auto& row) { return row.first == code; });
    const QString text = it != std::end(kTexts) ? QString::fromLatin1(it->second) : QStringLiteral("Erreur inconnue");
    return text + QStringLiteral("\r\n(Erreur # ") + QString::number(code) + QLatin1Char(')');
}

QString MailLogText(std::string_view address)
{
    return QStringLiteral("a laissé un e-mail à: ") + FromCp1252(address);
}

// ---- The two logs ----

// The locale's long time format without its time zone, which a regional long time never shows.
static QString LongTimeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Removes each run of "t" (the time zone pattern) with the white space before it, so "HH:mm:ss
    // t" becomes "HH:mm:ss"; trimmed then drops any space left at the ends.
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return format.trimmed();
}

QString LogLine(const QDateTime& now, const ShortDateFormat& dateFormat, const QString& userName, const QString& text)
{
    // The date comes from FormatDate in the given short date format and is converted from
    // Windows-1252 like stored text.
    QString line = FromCp1252(FormatDate(now.date(), dateFormat));
    // As the regional date-and-time display does: no time, and no space before it, at midnight.
    if (now.time() != QTime(0, 0))
        line += QLatin1Char(' ') + QLocale::system().toString(now.time(), LongTimeFormat());
    // With a long time format of HH:mm:ss, an event at 14:05:09 reads "<date> 14:05:09 ,
    // utilisateur <login> <text>" and ends with CR LF; the space before the comma belongs to the
    // fixed text.
    return line + QStringLiteral(" , utilisateur ") + userName + QLatin1Char(' ') + text + QStringLiteral("\r\n");
}

void AppendLogLine(const QString& fileName, const QString& line)
{
    // An empty name means the log is off, and no file is touched.
    if (fileName.isEmpty())
        return;
    // Opened and closed for each line, so other programs may read the log between events; opened
    // by the system alone (which follows a link only where the user may trust it), never waiting
    // on a pipe, and written only when it is a regular file.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // A failed open, such as a missing folder or no permission, ends quietly.
    if (fd < 0)
        return;
    struct stat st {};
    // A FIFO or device that did open is closed without a write; O_NONBLOCK only keeps the open
    // itself from waiting.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const QByteArray bytes = line.toUtf8();
        // One write call per line with O_APPEND puts the line at the current end; a short or
        // failed write is not retried.
        [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), std::size_t(bytes.size()));
    }
    ::close(fd);
}

QString LoginName()
{
    // $USER is taken first, even when it differs from the effective user; the password database is
    // asked only when it is unset or empty.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
            name = QString::fromLocal8Bit(entry->pw_name);
    }
    return name;
}

namespace {

void AddToLog(const std::string& fileName, const QString& text, const LogContext& context)
{
    // Returns before the clock or user callbacks run, so a disabled log never calls them.
    if (fileName.empty())
        return;
    // A LogContext without userName falls back to LoginName for every line.
    const QString user = context.userName ? context.userName() : LoginName();
    // The preference holds the file name as Windows-1252 bytes; it is converted before QFile
    // encodes it for the system.
    AppendLogLine(FromCp1252(fileName), LogLine(context.now(), context.dateFormat, user, text));
}

}  // namespace

void AddToGenLog(const TAppPreferences& prefs, const QString& text, const LogContext& context)
{
    AddToLog(prefs.ebxGeneralLogFilename, text, context);
}

void AddToCallLog(const TAppPreferences& prefs, const QString& text, const LogContext& context)
{
    AddToLog(prefs.ebxCallLogFilename, text, context);
}

// ---- Birthdays ----

BirthdaySettings BirthdaySettings::From(const TAppPreferences& prefs)
{
    // Fills reminder, daysBefore and today in the order the struct declares them.
    return {prefs.cbBDayReminder, prefs.ebxBDayDaysBefore, prefs.cbBDayToday};
}

BirthdaySettings BirthdaySettings::ForMenuCheck() const
{
    BirthdaySettings check = *this;
    // With reminders off, the menu check still runs, with a 3-day window; with them on, the user's
    // window is kept.
    if (!check.reminder) {
        check.reminder = true;
        check.daysBefore = 3;
    }
    check.today = true;
    return check;
}

namespace {

// The birthday in a given year; 29 February falls on 28 February in a year without it.
QDate BirthdayIn(int year, int month, int day)
{
    // Only 29 February moves: it becomes 28 February 2023, while 2024 keeps 29 February.
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return QDate(year, month, day);
}

// Without the year of birth (a birthday kept without its year) there is no age to tell.
QString Announcement(const QString& when, const TEntryRecord& entry, const QDate& birthday, const QDate& due)
{
    return when + Text(entry, EntryField::FirstName) + QLatin1Char(' ') + Text(entry, EntryField::LastName)
           + QStringLiteral(" a son anniversaire le ") + Text(entry, EntryField::Birthday)
           + (IsYearless(birthday) ? QString()
                                   : QStringLiteral(" (age: ") + QString::number(due.year() - birthday.year())
                                         + QLatin1Char(')'))
           + QStringLiteral("\r\n");
}

}  // namespace

QString BirthdayAnnouncements(const SortedView& view, const QDate& today, const BirthdaySettings& settings,
                              const ShortDateFormat& dateFormat)
{
    QString text;
    // Reminders off gives an empty text and marks no entry.
    if (!settings.reminder)
        return text;
    const int year = today.year();
    for (TEntryRecord* entry : view.Entries()) {
        const std::string_view birthdayText = entry->Text(EntryField::Birthday);
        if (birthdayText.empty())
            continue;
        // ParseDate gets today as well as the format; a text it cannot read is skipped and the
        // entry stays unmarked.
        const std::optional<QDate> birthday = ParseDate(birthdayText, dateFormat, today);
        if (!birthday)
            continue;
        const QDate thisYear = BirthdayIn(year, birthday->month(), birthday->day());
        const QDate nextYear = BirthdayIn(year + 1, birthday->month(), birthday->day());
        // An entry already reminded is never announced again by this check, whatever the window.
        if (!thisYear.isValid() || !nextYear.isValid() || entry->BirthdayReminded())
            continue;
        // The nearer of this year's date (unless past) and next year's: a window of a year or more
        // would otherwise announce a birthday a few days ahead as a year and a few days ahead.
        const bool thisYearComing = today.daysTo(thisYear) >= 0;
        const QDate due = thisYearComing ? thisYear : nextYear;
        // Today 30 December 2024, birthday 2 January 1990: this year's date is past, so due is 2
        // January 2025 and days is 3; with daysBefore 5 the line starts "DANS 3 JOURS: " and ends
        // "(age: 35)".
        const qint64 days = today.daysTo(due);
        if (days == 0) {
            // A birthday today with the today setting off is skipped but left unmarked, so a later
            // check with it on still announces it.
            if (!settings.today)
                continue;
            text += Announcement(QStringLiteral("AJOURD'HUI: "), *entry, *birthday, due);
        } else if (days <= settings.daysBefore) {
            // One day reads "DANS 1 JOUR: ", two or more the plural.
            const QString when = QStringLiteral("DANS ") + QString::number(days)
                                 + (days >= 2 ? QStringLiteral(" JOURS: ") : QStringLiteral(" JOUR: "));
            text += Announcement(when, *entry, *birthday, due);
        } else {
            continue;
        }
        // Only announced entries reach this line; the flag stays set on the entry for every later
        // check.
        entry->SetBirthdayReminded(true);
    }
    return text;
}

QString BirthdayMessage(const QString& announcements)
{
    return QStringLiteral("Il y a les anniversaires suivants:\r\n\r\n") + announcements;
}

// ---- Copy address ----

QString CopiedAddress(const FieldTexts& fields, bool companyView, const TAppPreferences& prefs)
{
    // Reads the edit boxes through the callback, so unsaved edits are copied too.
    auto f = [&fields](EntryField field) { return FromCp1252(fields(field)); };
    const QString space = QStringLiteral(" ");
    QStringList lines;
    // Only street lines are dropped when empty; the name, town and country lines stay even when
    // blank, giving empty lines in the copy.
    auto street = [&](EntryField field) {
        if (const QString line = f(field); !line.isEmpty())
            lines << line;
    };
    if (companyView) {
        lines << f(EntryField::CieName);
        street(EntryField::CieStreet1);
        street(EntryField::CieStreet2);
        // The company's town line has a space, not a comma, after the town.
        if (prefs.AddressFormat == 1)
            lines << f(EntryField::CieTown) + space + f(EntryField::CieProvince) + space + f(EntryField::CiePostalCode);
        else if (prefs.AddressFormat == 0)
            lines << f(EntryField::CiePostalCode) + space + f(EntryField::CieTown) + space + f(EntryField::CieProvince);
        lines << f(EntryField::CieCountry);
    } else {
        // NameOrder 1 puts the last name first and 0 the first name; any other value leaves out
        // the name line.
        if (prefs.NameOrder == 1)
            lines << f(EntryField::LastName) + space + f(EntryField::FirstName);
        else if (prefs.NameOrder == 0)
            lines << f(EntryField::FirstName) + space + f(EntryField::LastName);
        street(EntryField::Street1);
        street(EntryField::Street2);
        // The personal town line has a comma after the town: format 1 gives "Town, Province
        // Postal", format 0 "Postal Town Province", and any other value no town line.
        if (prefs.AddressFormat == 1)
            lines << f(EntryField::Town) + QStringLiteral(", ") + f(EntryField::Province) + space + f(EntryField::PostalCode);
        else if (prefs.AddressFormat == 0)
            lines << f(EntryField::PostalCode) + space + f(EntryField::Town) + space + f(EntryField::Province);
        lines << f(EntryField::Country);
    }
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace cardix
