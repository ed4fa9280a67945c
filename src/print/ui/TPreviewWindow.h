#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class QComboBox;
class QPushButton;
class QScrollArea;
class QWidget;

namespace cardix {

class TPrintPage;

// The print preview: one page of the engine's template on a scrollable sheet, with the print,
// cancel, page and zoom buttons. It closes with kPrintResult or kCancelResult.
class TPreviewWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPrintResult = 9;
    static constexpr int kCancelResult = 2;
    static constexpr int kButtonPanelHeight = 44;

    // The engine and its template must outlive the window. landscape: the printer's orientation.
    TPreviewWindow(TPrintPage& engine, bool landscape, QWidget* parent = nullptr);

    // The sheet's rectangle in the scrolling area's content (rulers included).
    QRect SurfaceRect() const;
    // The scrolling area's size the sheet is centred in and fitted to.
    QSize AreaSize() const;

    // Closing the window by its frame or Escape cancels.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SelectZoomItem(int index);
    void ZoomTextEntered();
    void StepZoom(double delta);
    void TurnPage(bool next);
    void LayoutSurface();

    TPrintPage& m_engine;
    bool m_landscape;
    bool m_opened = false;
    QWidget* m_buttonPanel = nullptr;
    QPushButton* m_prevPage = nullptr;
    QPushButton* m_nextPage = nullptr;
    QComboBox* m_zoom = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_background = nullptr;
    QWidget* m_paperPage = nullptr;
    QWidget* m_paintBox = nullptr;
};

// Opens the preview modally over owner and returns its closing result; kCancelResult at once
// when the engine has no template.
int PreviewPages(TPrintPage& engine, bool landscape, QWidget* owner);

}  // namespace cardix
