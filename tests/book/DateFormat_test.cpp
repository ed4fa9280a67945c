/*
 * Checks the short-date helpers: normalising a format pattern, taking the separator from it,
 * parsing typed text in day-, month- or year-first order against a fixed today, and formatting
 * with a given locale. Each table pairs inputs with the expected result, and a refused parse is
 * compared as an invalid QDate.
 */
#include "book/DateFormat.h"

#include <gtest/gtest.h>

namespace cardix {
namespace {

TEST(DateFormat, Normalise)
{
    struct Case {
        const char* format;
        const char* normalised;
    } cases[] = {
        {"d/MM/yy", "d/MM/YYYY"},
        {"dddd d MMMM yyyy", "DD d MM yyyy"},
        {"dd/MM/yyyy", "dd/MM/yyyy"},
        {"M/d/yyy", "M/d/YYYY"},
        {"yy-MMM-dd", "YYYY-MM-dd"},
        {"yyyy-MM-dd", "yyyy-MM-dd"},
    };
    // Years of fewer than four letters become YYYY, and a weekday or month name becomes DD or MM.
    // Patterns that are already numeric with yyyy stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseDateFormat(c.format), c.normalised) << c.format;
}

TEST(DateFormat, SeparatorFromThePattern)
{
    // The separator is the character between the fields of the pattern.
    EXPECT_EQ(ShortDateFormat::FromPattern("dd/MM/yyyy").separator, '/');
    EXPECT_EQ(ShortDateFormat::FromPattern("yyyy-MM-dd").separator, '-');
    EXPECT_EQ(ShortDateFormat::FromPattern("dd.MM.yyyy").separator, '.');
}

TEST(DateFormat, ParseInEachOrder)
{
    // A fixed today makes the year rules repeatable. 97 lies 29 years back and becomes 1997. 60
    // becomes 2060, 34 years ahead, rather than 1960, 66 years back.
    const QDate today(2026, 12, 12);
    const auto dmy = ShortDateFormat::FromPattern("dd/MM/yyyy");
    const auto mdy = ShortDateFormat::FromPattern("MM/dd/yyyy");
    const auto ymd = ShortDateFormat::FromPattern("yyyy-MM-dd");
    struct Case {
        const char* text;
        const ShortDateFormat* format;
        QDate date;
    } cases[] = {
        {"25/12/1960", &dmy, QDate(1960, 12, 25)},
        {"1/2/1997", &dmy, QDate(1997, 2, 1)},
        {"12/25/1960", &mdy, QDate(1960, 12, 25)},
        {"1960-12-25", &ymd, QDate(1960, 12, 25)},
        {"25/12", &dmy, QDate(2026, 12, 25)},       // two numbers: this year
        {"1/2/97", &dmy, QDate(1997, 2, 1)},        // two-digit years within fifty years of today
        {"1/2/60", &dmy, QDate(2060, 2, 1)},
        {" 1 / 2 / 1997 ", &dmy, QDate(1997, 2, 1)},
        {"1/2/1997/", &dmy, QDate(1997, 2, 1)},
        {"29/02/1996", &dmy, QDate(1996, 2, 29)},
        {"31/02/1990", &dmy, QDate()},
        {"29/02/1997", &dmy, QDate()},
        {"", &dmy, QDate()},
        {"25-12-1960", &dmy, QDate()},
        {"25/12/1960x", &dmy, QDate()},
        {"0/1/1990", &dmy, QDate()},
        {"1/1/0000", &dmy, QDate()},
        {"1/13/1990", &dmy, QDate()},
    };
    // Spaces around the numbers and one trailing separator are accepted. A trailing letter,
    // another separator, day 0, year 0 and month 13 are refused, and February 29 is accepted only
    // in a leap year.
    for (const auto& c : cases) {
        const auto parsed = ParseDate(c.text, *c.format, today);
        // value_or maps a refused text to an invalid QDate, so a missing result and an invalid
        // date compare alike.
        EXPECT_EQ(parsed.value_or(QDate()), c.date) << c.text;
    }
}

TEST(DateFormat, Format)
{
    const QDate date(1997, 2, 1);
    // A fixed locale keeps the weekday and month names from depending on the machine.
    const QLocale fr(QLocale::French, QLocale::Canada);
    EXPECT_EQ(FormatDate(date, ShortDateFormat::FromPattern("dd/MM/yyyy"), &fr), "01/02/1997");
    // d/M/YYYY prints without padding and with a four-digit year, while dd.MM.yy below keeps two
    // year digits.
    EXPECT_EQ(FormatDate(date, ShortDateFormat::FromPattern("d/M/YYYY"), &fr), "1/2/1997");
    EXPECT_EQ(FormatDate(date, ShortDateFormat::FromPattern("yyyy-MM-dd"), &fr), "1997-02-01");
    EXPECT_EQ(FormatDate(date, ShortDateFormat::FromPattern("dd.MM.yy"), &fr), "01.02.97");
    EXPECT_EQ(FormatDate(date, ShortDateFormat::FromPattern("dddd d MMMM yyyy"), &fr), "samedi 1 f\xe9vrier 1997");
    // "/" stands for the separator in force.
    ShortDateFormat dashed = ShortDateFormat::FromPattern("dd/MM/yyyy");
    // The separator field overrides the pattern's slash when printing.
    dashed.separator = '-';
    EXPECT_EQ(FormatDate(date, dashed, &fr), "01-02-1997");
}

}  // namespace
}  // namespace cardix
