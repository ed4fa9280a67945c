#include "app/Cp1252Input.h"

#include "book/Cp1252.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace cardix {

bool FitsCp1252(QChar c)
{
    return !c.isSurrogate() && ToCp1252Char(c.unicode()).has_value();
}

QValidator::State TCp1252Validator::validate(QString& input, int&) const
{
    for (QChar c : input) {
        if (!FitsCp1252(c))
            return Invalid;
    }
    return Acceptable;
}

QString PlainText(const QPlainTextEdit* box)
{
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace cardix
