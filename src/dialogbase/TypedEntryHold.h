#pragma once
// Holds a settings dialog's OK or Preview while a text typed into one of its grids is refused.
// Each press of the button first ends the edit in progress in every grid of the dialog, as leaving
// the cell does (the press that takes the focus from the editor may already have ended it); when a
// grid refused what was typed, the click that follows does nothing: the dialog stays open, the
// grid tells the refusal (the dialog's message, or its beep) and the cell keeps its value, so the
// user can type the entry again. The next press judges afresh. Nothing here fails.

class QAbstractButton;

namespace channelsettings {

// Has each press of `button` end the edits of the grids of its dialog and note whether every
// text typed was taken.
void HoldForTypedEntries(QAbstractButton& button);
// False when the last press of `button` ended an edit whose text a grid refused: the handler of
// the click stops there. True for a button that is not held.
bool TypedEntriesTaken(const QAbstractButton& button);

} // namespace channelsettings
