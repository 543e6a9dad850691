#pragma once
// The program's own pictures for toolbar buttons and menu items: small SVG drawings kept in the
// icons folder beside the program (copied there from resources/icons by the build).
//
// Failure: a missing or unreadable file, or a Qt without its SVG icon engine (Debian package
// libqt6svg6), gives a null icon: the button shows no picture but keeps its hint and works.

#include <QIcon>
#include <QString>

// The icon `name` (file icons/<name>.svg beside the program); drawn sharp at any size and
// screen scale.
QIcon ProgramIcon(const QString& name);
