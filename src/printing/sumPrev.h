#pragma once
// The print preview of a grid sheet (the sample list or the marker-value sheet): shows page by
// page what the sheet printing prints with the current print settings, and offers printing,
// the page set-up and closing. The pages come from the same page layout as the printout.
//
// Failures: when the printer refuses the settings, a question (text 566) asks whether to close
// the preview (OK) or keep it open (Cancel) with what was applied.

#include "printing/PrintRun.h"
#include "workspace/ShellDialog.h"

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class SheetPageJob;

namespace platform {
class Grid;
}

class sumPrev : public ShellDialog {
    Q_OBJECT
public:
    // kind 0 the sample list, 1 the marker-value sheet of trend window `slot`.
    sumPrev(platform::Grid& grid, int16_t slot, int16_t kind, QWidget* parent = nullptr);
    ~sumPrev() override;

    // Opens the preview modally for a grid; its print's PDF file dialog starts beside
    // `dataFile` (the window's first data file) with its name.
    static void ShowPreview(platform::Grid& grid, int16_t slot, int16_t kind, QWidget* parent,
                            const QString& dataFile = {});

    QScrollArea* Prev = nullptr;
    QLabel* page = nullptr; // the drawn page
    std::array<QPushButton*, 2> back{};
    QLabel* Label2 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSetting = nullptr;
    QPushButton* cmdClose = nullptr;

    int currentPage() const { return m_page; }
    int pageCount() const;
    // The first and last page a print takes (the page range of the settings, held inside the
    // sheet); the page buttons stop there.
    PrintPageRange printedPages() const;
    int16_t slot() const { return m_slot; }
    int16_t kind() const { return m_kind; }

protected:
    // The page picture follows the preview's size: the whole page stays in view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CaptionTextSet();
    // Applies the print settings to the printer and the grid and shows the pages again. False
    // when the preview closed on a refused setting.
    bool activate();
    void PageButtonsSet();
    void showPage(int page);
    // Screen pixels per twip that fit a page of `area` (twips) whole into the preview.
    double pageScale(const QSizeF& area) const;

    platform::Grid& m_grid;
    int16_t m_slot;
    int16_t m_kind;
    QString m_dataFile;
    int m_page = 1;
    bool m_redrawQueued = false; // a redraw for a new viewport size is on its way
    std::unique_ptr<SheetPageJob> m_job;
};
