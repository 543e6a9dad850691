#pragma once
// The search window of one trend window: the user picks a search item and its channel or
// marker in a one-row condition grid, a comparison with four option buttons, and a value, a text
// or a period; Search runs the search over the window's data (views/SearchEngine.h) and lists
// the hits below (views/SearchResultList.h); choosing a hit shows that sample on the trend chart.
//
// The window registers itself as the trend window's search window while it is open and is
// deleted when it closes, so every opening starts from its first item with nothing of an earlier
// search. A search that finds nothing, or whose input cannot be used, says so in a message and
// leaves the list empty; a long search shows its progress and can be cancelled, keeping the hits
// found so far.

#include "views/SearchEngine.h"

#include <QMainWindow>
#include <array>
#include <cstdint>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class TrendWindowApi;
class SearchResultList;
namespace platform {
class Grid;
}

class frmSearch : public QMainWindow {
    Q_OBJECT

public:
    // Window heights in twips: without and with the result list.
    static constexpr int kCompactHeight = 2700;
    static constexpr int kResultsHeight = 5800;

    explicit frmSearch(TrendWindowApi& window);
    ~frmSearch() override;

    // Shows the search window of a trend window, making it on first use.
    static frmSearch* Open(TrendWindowApi& window);

    // The slot of the data searched.
    int16_t WindowSlot = 0;

    // The match tests on the current controls.
    bool ValueMatches(double value, double target) const;
    bool BandMatches(double value) const;
    bool CommentMatches(const QString& text) const;
    // 0 shows the progress frame with the bar at 0, 1 hides it.
    void ShowSearchProgress(int16_t state);
    // Ends a search without a list: found true "no hits", false "an input cannot be used".
    void EndSearchWithoutHits(bool found);
    // Shows the sample of result row `row` on the trend chart.
    void JumpToResult(int32_t row);

    const search::SearchResults& results() const;
    SearchResultList& resultList() { return *m_list; }

    // Controls.
    platform::Grid* SpreadConditions = nullptr;
    std::array<QRadioButton*, 4> Option1{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    std::array<platform::Grid*, 2> vaSpread3{};
    QComboBox* Combo1 = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Frame6 = nullptr;
    QProgressBar* Pbar1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    platform::Grid* vaSpread1 = nullptr;
    QMenu* gamen = nullptr;
    QAction* gamen_1 = nullptr;
    QAction* help = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void SetCaptions();
    void InitSearchGrids();
    // The period cells start at the first and last sample the chart shows.
    void PeriodFromChart();
    void FillAlarmLevelList();
    // An entry chosen in column `col` of the condition grid.
    void ConditionChosen(int col, int index);
    void ItemChosen(int index);
    void MarkerChoiceChanged(int index);
    void SetOptionCaptions(int kind);
    void ShowOptions(bool visible);
    void ShowFirstOptions(int16_t mode);
    void ShowValueInputs(int kind);
    void OptionsForKind(int kind);
    void OptionClicked(int index);
    void gamen_1_Click();
    void help_Click();
    void cmdSearch_Click();
    void setHeightTwips(int twips);

    // What the controls ask for.
    int16_t item() const;
    int selectedOption() const;
    search::MatchTest matchTest() const;
    search::ChannelSpan channelsOf(int index, int count) const;
    search::SampleFrame frame() const;
    search::SearchStatus runSearch(int16_t& item, search::SearchEngine& engine, search::SearchResults& out);
    bool progress(int percent);

    TrendWindowApi& m_window;
    SearchResultList* m_list = nullptr;
    QWidget* m_optionFrame = nullptr;
    bool m_searching = false;
    bool m_cancel = false;
    bool m_closeAfterSearch = false; // closed while searching: closes when the search returns
    bool m_stopped = false; // the search ended with its own message
    qint64 m_lastProgress = 0;
};
