#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace cardix {

// Makes a password edit box show "*" for each character (the platform styles show bullets).
void ShowPasswordAsStars(QLineEdit* edit);

// The password asked for when a protected book opens. OK is enabled only while the typed text is
// the expected password (see PasswordAccepted); it ends with Accepted, Cancel with Rejected.
// Child widgets are named ebxPassword, btnOk and btnCancel.
class TfrmPasswordCheck final : public QDialog {
    Q_OBJECT

public:
    // expectedPassword is in Windows-1252, as deciphered from the book's header.
    explicit TfrmPasswordCheck(std::string expectedPassword, QWidget* parent = nullptr);

private:
    void EbxPasswordChange();

    std::string expected_;
    QLineEdit* ebxPassword_;
    QPushButton* btnOk_;
    QPushButton* btnCancel_;
};

}  // namespace cardix
