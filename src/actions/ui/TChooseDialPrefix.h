#pragma once

#include <QDialog>

#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace cardix {

// " Composition ...": the prefix for this call, chosen among "Rien" and six editable prefixes.
// Kept for the whole run, so the choice and the check box keep their state between calls.
class TChooseDialPrefix final : public QDialog {
    Q_OBJECT
public:
    static constexpr std::size_t kPrefixCount = 6;
    static constexpr int kPrefixLength = 40;

    explicit TChooseDialPrefix(QWidget* parent);

    void SetPrefixes(const std::array<std::string, kPrefixCount>& prefixes);
    // The six boxes as they stand, each cut to 40 characters.
    std::array<std::string, kPrefixCount> Prefixes() const;
    // Empty for "Rien", else the text beside the chosen prefix.
    std::string ChosenPrefix() const;
    bool DontShowAgain() const;

private:
    QButtonGroup* m_choice = nullptr;
    std::array<QLineEdit*, kPrefixCount> m_prefixes{};
    QCheckBox* m_dontShowAgain = nullptr;
};

}  // namespace cardix
