/*
 * Ends the program through the Qt core application's event loop.
 */
#include "ProgramEnd.h"

#include <QCoreApplication>

void QuitApplication::end(int exitCode)
{
    QCoreApplication::exit(exitCode);
}
