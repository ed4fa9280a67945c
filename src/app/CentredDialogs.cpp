#include "app/CentredDialogs.h"

#include "book/ui/TfrmPasswordCheck.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace cardix {

namespace {

Prompts*& Installed()
{
    static Prompts* prompts = nullptr;
    return prompts;
}

// The owner's outer top-left (where a window's "left" is measured from) and its client size.
QRect OwnerArea(const QWidget* owner)
{
    if (owner == nullptr) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->geometry() : QRect();
    }
    if (owner->isWindow())
        return QRect(owner->frameGeometry().topLeft(), owner->size());
    return QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
}

QPoint OffsetFromCentre(const QWidget* owner, int dx, int dy)
{
    const QRect area = OwnerArea(owner);
    return QPoint(area.left() + area.width() / 2 - dx, area.top() + area.height() / 2 - dy);
}

QString ShownText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

}  // namespace

QPoint CentredPosition(const QWidget* owner, QSize dialogClientSize)
{
    return OffsetFromCentre(owner, dialogClientSize.width() / 2, dialogClientSize.height() / 2);
}

void CentreOver(QWidget* dialog, const QWidget* owner)
{
    dialog->adjustSize();
    dialog->move(CentredPosition(owner, dialog->size()));
}

void ShowCentMessage(QWidget* owner, const QString& text)
{
    if (Installed()) {
        Installed()->Message(text, QMessageBox::Ok);
        return;
    }
    const QString shown = ShownText(text);
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, shown, QMessageBox::Ok, owner);
    // The text's own extent, not the box's, is what gets centred.
    const QFontMetrics metrics = owner != nullptr ? owner->fontMetrics() : box.fontMetrics();
    const QSize textSize = metrics.boundingRect(QRect(0, 0, 100000, 100000), 0, shown).size();
    box.move(CentredPosition(owner, textSize));
    box.exec();
}

QMessageBox::StandardButton AskAt(QWidget* owner, const QString& text,
                                  QMessageBox::StandardButtons buttons, int dx, int dy)
{
    if (Installed())
        return static_cast<QMessageBox::StandardButton>(Installed()->Message(text, buttons));
    QMessageBox box(QMessageBox::Question, kApplicationTitle, ShownText(text), buttons, owner);
    // The answers in French, whatever translations the system has.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Yes, "&Oui"}, {QMessageBox::No, "&Non"}, {QMessageBox::Cancel, "Annuler"}};
    for (const auto& [button, caption] : captions) {
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromUtf8(caption));
    }
    box.move(OffsetFromCentre(owner, dx, dy));
    box.exec();
    return box.standardButton(box.clickedButton());
}

void SetPrompts(Prompts* prompts)
{
    Installed() = prompts;
}

std::optional<QString> AskFileName(QWidget* owner, const FileRequest& request)
{
    if (Installed())
        return Installed()->FileName(request);
    QFileDialog dialog(owner, request.title, request.startFolder, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.folder) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (request.mustExist) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // A file still to be written: only its folder must exist.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!request.startName.isEmpty())
        dialog.selectFile(request.startName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<FontChoice> AskFont(QWidget* owner, const FontChoice& current)
{
    if (Installed())
        return Installed()->Font(current);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current.font, owner);
    if (!ok)
        return std::nullopt;
    // The platform font dialog has no colour, so the colour is asked right after it.
    FontChoice choice{font, current.colour};
    const QColor colour = QColorDialog::getColor(
        current.colour.value_or(owner ? owner->palette().color(QPalette::Text) : QColor(Qt::black)), owner);
    if (colour.isValid())
        choice.colour = colour;
    return choice;
}

bool AskPassword(QWidget* owner, const std::string& expected)
{
    if (Installed())
        return Installed()->Password(expected);
    TfrmPasswordCheck dialog(expected, owner);
    CentreOver(&dialog, owner);
    return dialog.exec() == QDialog::Accepted;
}

int ExecDialog(QDialog& dialog)
{
    if (Installed())
        return Installed()->Dialog(dialog);
    return dialog.exec();
}

}  // namespace cardix
