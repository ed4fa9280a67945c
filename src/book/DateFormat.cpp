#include "book/DateFormat.h"

#include "book/Cp1252.h"

#include <QtGlobal>

#include <cctype>

namespace cardix {
namespace {

bool IsPatternLetter(char c)
{
    const char u = char(std::toupper(static_cast<unsigned char>(c)));
    return u == 'D' || u == 'M' || u == 'Y';
}

// Finds `what` in `text` without regard to case.
std::size_t FindNoCase(std::string_view text, std::string_view what)
{
    if (what.size() > text.size())
        return std::string_view::npos;
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < what.size() && same; ++j)
            same = std::toupper(static_cast<unsigned char>(text[i + j]))
                   == std::toupper(static_cast<unsigned char>(what[j]));
        if (same)
            return i;
    }
    return std::string_view::npos;
}

bool ReplaceFirst(std::string& text, std::string_view what, std::string_view by)
{
    const std::size_t at = FindNoCase(text, what);
    if (at == std::string_view::npos)
        return false;
    text.replace(at, what.size(), by);
    return true;
}

enum class DateOrder { MDY, DMY, YMD };

DateOrder OrderOf(std::string_view pattern)
{
    for (char c : pattern) {
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'D': return DateOrder::DMY;
        case 'Y': return DateOrder::YMD;
        case 'M': return DateOrder::MDY;
        default: break;
        }
    }
    return DateOrder::MDY;
}

struct Scanner {
    std::string_view text;
    std::size_t pos = 0;

    void SkipBlanks()
    {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    bool Number(int& value, int& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && digits < 4) {
            value = value * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        return digits > 0;
    }
    bool Char(char c)
    {
        SkipBlanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

}  // namespace

ShortDateFormat ShortDateFormat::FromPattern(std::string_view pattern)
{
    ShortDateFormat f;
    f.pattern = std::string(pattern);
    f.separator = '/';
    for (char c : pattern) {
        if (!IsPatternLetter(c) && c != ' ' && c != '\'' && c != '"') {
            f.separator = c;
            break;
        }
    }
    return f;
}

std::string NormaliseDateFormat(std::string_view format)
{
    std::string out(format);
    ReplaceFirst(out, "MMMM", "MM");
    ReplaceFirst(out, "MMM", "MM");
    ReplaceFirst(out, "DDDD", "DD");
    ReplaceFirst(out, "DDD", "DD");
    if (FindNoCase(out, "YYYY") == std::string_view::npos) {
        if (!ReplaceFirst(out, "YYY", "YYYY"))
            ReplaceFirst(out, "YY", "YYYY");
    }
    return out;
}

QLocale RegionalLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::French, QLocale::Canada);
    return system;
}

ShortDateFormat CurrentShortDateFormat()
{
    const QByteArray forced = qgetenv("CARDIX_DATE_FORMAT");
    std::string pattern;
    if (!forced.isEmpty())
        pattern = forced.toStdString();
    else
        pattern = ToCp1252(RegionalLocale().dateFormat(QLocale::ShortFormat)).value_or("dd/MM/yyyy");
    return ShortDateFormat::FromPattern(NormaliseDateFormat(pattern));
}

std::optional<QDate> ParseDate(std::string_view text, const ShortDateFormat& format,
                               std::optional<QDate> today)
{
    auto thisYear = [&today]() { return (today ? *today : QDate::currentDate()).year(); };
    Scanner s{text};
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(s.Number(n1, l1) && s.Char(format.separator) && s.Number(n2, l2)))
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    const DateOrder order = OrderOf(format.pattern);
    if (s.Char(format.separator)) {
        if (!s.Number(n3, l3))
            return std::nullopt;
        int yearDigits = 0;
        switch (order) {
        case DateOrder::MDY: y = n3; yearDigits = l3; m = n1; d = n2; break;
        case DateOrder::DMY: y = n3; yearDigits = l3; m = n2; d = n1; break;
        case DateOrder::YMD: y = n1; yearDigits = l1; m = n2; d = n3; break;
        }
        if (yearDigits <= 2) {
            // Two-digit years fall within the fifty years before and after this year.
            const int pivot = thisYear() - 50;
            y += pivot / 100 * 100;
            if (y < pivot)
                y += 100;
        }
    } else {
        y = thisYear();
        if (order == DateOrder::DMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
    }
    s.Char(format.separator);
    s.SkipBlanks();
    if (s.pos < text.size())
        return std::nullopt;
    if (y < 1 || y > 9999 || !QDate::isValid(y, m, d))
        return std::nullopt;
    return QDate(y, m, d);
}

std::string FormatDate(QDate date, const ShortDateFormat& format, const QLocale* locale)
{
    auto names = [locale]() -> QLocale { return locale ? *locale : RegionalLocale(); };
    std::string out;
    const std::string& p = format.pattern;
    auto number = [&out](int value, int width) {
        std::string digits = std::to_string(value);
        if (int(digits.size()) < width)
            digits.insert(0, std::size_t(width) - digits.size(), '0');
        out += digits;
    };
    auto name = [&out](const QString& text) { out += ToCp1252(text).value_or(std::string()); };
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        const char u = char(std::toupper(static_cast<unsigned char>(c)));
        if (u == 'D' || u == 'M' || u == 'Y') {
            std::size_t run = 1;
            while (i + run < p.size() && std::toupper(static_cast<unsigned char>(p[i + run])) == u)
                ++run;
            i += run;
            if (u == 'D') {
                if (run <= 2)
                    number(date.day(), int(run));
                else
                    name(names().dayName(date.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat));
            } else if (u == 'M') {
                if (run <= 2)
                    number(date.month(), int(run));
                else
                    name(names().monthName(date.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat));
            } else {
                if (run <= 2)
                    number(date.year() % 100, 2);
                else
                    number(date.year(), 4);
            }
            continue;
        }
        if (c == '/') {
            out += format.separator;
        } else if (c == '\'' || c == '"') {
            const std::size_t end = p.find(c, i + 1);
            const std::size_t stop = end == std::string::npos ? p.size() : end;
            out.append(p, i + 1, stop - i - 1);
            i = stop;
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

}  // namespace cardix
