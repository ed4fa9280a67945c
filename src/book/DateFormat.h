#pragma once

#include <QDate>
#include <QLocale>

#include <optional>
#include <string>
#include <string_view>

namespace cardix {

// A short date format in the Windows pattern letters (d, dd, M, MM, yy, yyyy, case-insensitive)
// and the date separator that "/" in the pattern stands for. Birthdays are text in this format.
struct ShortDateFormat {
    std::string pattern = "dd/MM/yyyy";
    char separator = '/';

    // The separator is the first character of the pattern that is not a pattern letter.
    static ShortDateFormat FromPattern(std::string_view pattern);
    friend bool operator==(const ShortDateFormat&, const ShortDateFormat&) = default;
};

// Rewrites a format so that it shows a two-digit day, a two-digit month and a four-digit year:
// day and month names become numbers, a two- or three-digit year a four-digit one.
std::string NormaliseDateFormat(std::string_view format);

// The short date format in force: CARDIX_DATE_FORMAT when set, else the system locale's (French
// (Canada) under the C or POSIX locale), normalised.
ShortDateFormat CurrentShortDateFormat();

// The locale whose names and collation apply: the system one, French (Canada) under C or POSIX.
QLocale RegionalLocale();

// A birthday whose year is not known (a phone's "--03-04") is kept as that day of the year 1604,
// as the address books of the Apple world keep it: every reader of the book still finds a valid
// date, and the reminder still comes on the day. 1604 is a leap year, so 29 February is kept too.
inline constexpr int kYearlessYear = 1604;
inline bool IsYearless(QDate date) { return date.year() == kYearlessYear; }

// Reads a date typed in a short date format: one to three numbers separated by the separator, in
// the pattern's day-month-year order; two numbers mean this year; a year of one or two digits
// falls within the fifty years either side of today (asked of the clock only when needed). Nothing
// when the text is not a valid date.
std::optional<QDate> ParseDate(std::string_view text, const ShortDateFormat& format,
                               std::optional<QDate> today = std::nullopt);

// Writes a date with the pattern: d, dd, ddd, dddd, M, MM, MMM, MMMM, yy, yyyy, "/" for the
// separator, quoted text as it stands. Day and month names come from `names`, or from the
// regional locale when none is given.
std::string FormatDate(QDate date, const ShortDateFormat& format, const QLocale* names = nullptr);

}  // namespace cardix
