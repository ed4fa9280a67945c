#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace cardix {

// The buttons of the settings dialogs: "Ok" applies then closes, "Appliquer" (disabled until a
// control changes) applies and stays, "Annuler" closes.
struct ApplyButtons {
    QPushButton* ok = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr;  // the three, right-aligned, for the dialog's layout
};

ApplyButtons MakeApplyButtons(QDialog* dialog, std::function<void()> applyRequested);

}  // namespace cardix
