#pragma once
// Procedures that serve every trend window and the main window: the side of the message time
// labels, the picture of the active window for the print window, and the special folders.

#include <QImage>
#include <QString>
#include <cstdint>

class QWidget;
class frmScrollTime;

namespace ScrollTM {

// In the window, each "MarkerText" label that would stick out beyond the right edge of the chart
// area stands to the left of its point (anchor 2), every other one to the right (anchor 1). A
// label is judged by where it would stand at anchor 1.
void MarkerTextRelocate(frmScrollTime& window);

// A picture of the active window (`current`, the caller's window, when no window of the program
// is active), as it is shown. The clipboard is not touched: the picture is kept for the
// print window and returned.
QImage CaptureActiveWindow(QWidget* current);
// The picture of the last capture (null before the first one).
QImage CapturedPicture();

// The special folder csidl (26: the user's application-data folder) without a trailing "/"; ""
// when there is none.
QString GetSpecialFolder(int32_t csidl);

} // namespace ScrollTM
