#include "dialogbase/TypedEntryHold.h"

#include "platform/grid/Grid.h"

#include <QAbstractButton>
#include <QVariant>

namespace channelsettings {

namespace {
// Set on a held button while its last press found a typed text refused.
const char* const kRefused = "typedEntryRefused";
} // namespace

void HoldForTypedEntries(QAbstractButton& button)
{
    QAbstractButton* held = &button;
    QObject::connect(held, &QAbstractButton::pressed, held, [held] {
        bool refused = false;
        for (platform::Grid* grid : held->window()->findChildren<platform::Grid*>())
            refused = !grid->endEdit() || refused;
        held->setProperty(kRefused, refused);
    });
}

bool TypedEntriesTaken(const QAbstractButton& button)
{
    return !button.property(kRefused).toBool();
}

} // namespace channelsettings
