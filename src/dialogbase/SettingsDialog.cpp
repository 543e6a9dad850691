#include "dialogbase/SettingsDialog.h"

#include "dialogbase/TypedEntryHold.h"
#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "foundation/clsCommon.h"
#include "trendwindow/TrendWindowApi.h"

#include <QPushButton>

#include <algorithm>

namespace appearance {

SettingsDialog::SettingsDialog(TrendWindowApi& window, int helpTopic, CancelRule rule, QWidget* parent)
    : ShellDialog(helpTopic, parent), m_window(window), m_rule(rule), m_keep([this] { restoreSettings(); })
{
    m_ok = new QPushButton(GetLangText(46), this);
    m_cancel = new QPushButton(GetLangText(47), this);
    m_preview = new QPushButton(GetLangText(45), this);
    m_help = new QPushButton(this);
    m_help->setIcon(ProgramIcon(QStringLiteral("help")));
    m_help->setToolTip(GetLangText(240));
    m_ok->setDefault(true);
    // A number typed into one of the dialog's grids that its cell refuses holds OK and Preview:
    // the dialog stays open and the grid tells the refusal.
    channelsettings::HoldForTypedEntries(*m_ok);
    channelsettings::HoldForTypedEntries(*m_preview);
    connect(m_ok, &QPushButton::clicked, this, &SettingsDialog::okClicked);
    connect(m_preview, &QPushButton::clicked, this, &SettingsDialog::previewClicked);
    connect(m_cancel, &QPushButton::clicked, this, &SettingsDialog::cancelClicked);
    connect(m_help, &QPushButton::clicked, this, [this] {
        // From now on the help may cover the dialog.
        clsCommon::SetWindowPosition(this, -2);
        if (gCommon)
            gCommon->ShowHelp(this);
    });
}

void SettingsDialog::okClicked()
{
    if (!channelsettings::TypedEntriesTaken(*m_ok) || !validateInput())
        return;
    applySettings();
    m_keep.confirm();
    done(QDialog::Accepted);
}

void SettingsDialog::previewClicked()
{
    if (!channelsettings::TypedEntriesTaken(*m_preview) || !validateInput())
        return;
    if (m_rule != CancelRule::AlwaysRestoreOnCancel)
        m_keep.markPreviewed();
    applySettings();
    afterPreview();
}

void SettingsDialog::cancelClicked()
{
    // The keeper restores at the unload when a Preview marked the dialog; a dialog whose Preview
    // marks nothing restores here.
    if (m_rule == CancelRule::AlwaysRestoreOnCancel)
        restoreSettings();
    done(QDialog::Rejected);
}

void SettingsDialog::onUnload()
{
    m_keep.closeWithoutOk();
}

void SettingsDialog::keepChart(platform::chart::Chart& chart, int pointsFrom, int pointsTo)
{
    m_keptCharts.emplace_back(&chart, chart.keep(pointsFrom, pointsTo));
}

void SettingsDialog::putBackCharts()
{
    for (const auto& [chart, kept] : m_keptCharts) {
        if (chart)
            chart->putBack(kept);
    }
}

int SettingsDialog::buttonWidth() const
{
    // As wide as the longest caption needs, at least the usual width.
    int width = 96;
    for (const QPushButton* b : {m_ok, m_cancel, m_preview})
        width = std::max(width, b->sizeHint().width());
    return width;
}

int SettingsDialog::buttonRowWidth() const
{
    return 3 * (buttonWidth() + 6) + kButtonHeight;
}

void SettingsDialog::placeButtons(int left, int top, int right)
{
    const int width = buttonWidth();
    int x = left;
    for (QPushButton* b : {m_ok, m_cancel, m_preview}) {
        b->setGeometry(x, top, width, kButtonHeight);
        x += width + 6;
    }
    m_help->setGeometry(std::max(x, right - kButtonHeight), top, kButtonHeight, kButtonHeight);
}

} // namespace appearance
