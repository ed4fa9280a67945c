#pragma once

#include <QDialog>

namespace cardix {

// "Voulez-vous vraiment remplacer cette entrée ?" with "&Oui", "Oui à &tous", "&Non", "&Annuler".
class TReplaceEntDialog final : public QDialog {
    Q_OBJECT
public:
    enum Result { Cancel = 0, Yes = 1, YesToAll = 2, No = 3 };
    explicit TReplaceEntDialog(QWidget* parent);
};

}  // namespace cardix
