#pragma once

#include <QChar>
#include <QString>
#include <QValidator>

class QPlainTextEdit;

namespace cardix {

// What the edit boxes accept: only characters that a Windows-1252 book can store.
bool FitsCp1252(QChar c);

// Refuses a typed or pasted text holding a character that Windows-1252 cannot store.
class TCp1252Validator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// The text of a multi-line box with line feeds between its lines.
QString PlainText(const QPlainTextEdit* box);

}  // namespace cardix
