#pragma once

// How the transfer editor's drop-downs are set up, sized and selected from code.

#include <QString>
#include <cstddef>

class QAbstractItemModel;
class QComboBox;

namespace vz {

// Drop-downs can hold thousands of entries: they are never measured one by one. The closed box
// takes the width the layout gives it; the open list is made wide enough for the longest text.
void PrepareList(QComboBox* box, QAbstractItemModel* model);
// The open list wide enough for a text of longestText bytes (a GBK character of two bytes is
// about two digits wide).
void FitListWidth(QComboBox* box, size_t longestText);
// A pick-only list whose closed box shows its longest entry whole (textWidth pixels), never
// narrower than minimumWidth, however narrow its panel is made.
void FitBoxToEntries(QComboBox* box, int textWidth, int minimumWidth);
// A selection set from code: the list's change handlers stay silent.
void SetRow(QComboBox* box, int row);

}  // namespace vz
