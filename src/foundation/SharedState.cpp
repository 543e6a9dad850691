/*
 * Fills the program folder's entry of the path table, which needs the QCoreApplication object to
 * exist.
 */
#include "foundation/SharedState.h"

#include <QCoreApplication>

void InitProgramFolder()
{
    gPath[0] = QCoreApplication::applicationDirPath() + QLatin1Char('/');
}
