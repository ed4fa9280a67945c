#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>

#include <array>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace cardix {

// The style dialog of the print and preview commands: the six printed books, with what each
// holds, its page size and a sample page. It takes the proposed style in and hands the chosen
// one back; the command prints.
class TPrintStyleDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Print, Preview };

    explicit TPrintStyleDialog(QWidget* parent);

    // Print: " Imprimer un livret" and "&Imprimer"; Preview: " Aperçu d'un livret" and "&Aperçu".
    void Configure(Mode mode);

    // Checks a style; a number no style carries, or a style not offered, leaves the current one.
    void SetStyle(int style);
    int Style() const;
    // Only the styles whose book can be laid out are offered; the others stay disabled.
    void SetStyleEnabled(int style, bool enabled);

Q_SIGNALS:
    // "Confi&g. Imprimante": the command opens the printer setup.
    void PrinterSetupRequested();

private:
    void ShowStyle(int style);

    QButtonGroup* m_styles = nullptr;
    QLabel* m_availInfo = nullptr;
    QLabel* m_sample = nullptr;
    QLabel* m_dimCm = nullptr;
    QLabel* m_dimInch = nullptr;
    QPushButton* m_printButton = nullptr;
};

// The sample page of a style, drawn as a small schematic: the pocket booklet, the address book,
// the complete address book (styles 3 and 5) or the planner (styles 4 and 6).
QImage PrintStyleSample(int style, QSize size);

}  // namespace cardix
