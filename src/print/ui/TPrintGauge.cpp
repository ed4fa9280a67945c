#include "print/ui/TPrintGauge.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace cardix {

TPrintGauge::TPrintGauge(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TPrintGauge"));
    setWindowTitle(QStringLiteral(" Impression..."));
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("lblPage"));
    m_label->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("Gauge"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFixedWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrintGauge::StartPage(const QString& label)
{
    m_label->setText(label);
    m_counter = 0;
    m_bar->setValue(0);
    if (isVisible())
        repaint();
}

void TPrintGauge::StepElement(int elements)
{
    ++m_counter;
    // A template of one element would divide by zero: its only element fills the bar.
    const int percent = elements > 1 ? m_counter * 100 / (elements - 1) : 100;
    const int shown = std::clamp(percent, 0, 100);
    if (shown != m_bar->value()) {
        m_bar->setValue(shown);
        // Painted straight away: the print run does not return to the event loop per element.
        if (isVisible())
            m_bar->repaint();
    }
}

void TPrintGauge::SetPercent(int percent)
{
    m_bar->setValue(std::clamp(percent, 0, 100));
    if (isVisible())
        repaint();
}

int TPrintGauge::Percent() const { return m_bar->value(); }

QString TPrintGauge::Label() const { return m_label->text(); }

}  // namespace cardix
