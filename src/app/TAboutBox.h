#pragma once

#include <QDialog>
#include <QString>

namespace cardix {

// The program's file version; main hands it to QCoreApplication::setApplicationVersion.
inline const QString kCardixFileVersion = QStringLiteral("2.93.0.1");

// "v" + first number + "." + second number in two digits + a lower-case letter for a third number
// that is not 0 (1 "a", 2 "b", ...) + " build " + fourth number. Missing numbers count as 0; an
// empty or unreadable version gives "v2.93".
QString AboutVersionText(const QString& fileVersion);

// The About box: the program's picture, its name, the version text of the application's version
// (QCoreApplication::applicationVersion) and an OK button; centred over parent. Show it with exec().
class TAboutBox final : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

// The start-up splash: a borderless black 344 x 406 window centred on the screen and kept on top,
// the program's picture at its top. Modal; it closes itself after one second.
void ShowSplash(QWidget* parent);

}  // namespace cardix
