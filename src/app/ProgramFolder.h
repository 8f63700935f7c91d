#pragma once
// The program's folder: where the exchange logs, the attachment copies and
// the background picture "MDI.BMP" live. The executable's folder when the
// program may write there, else the per-user data folder (created when
// missing). The environment variable TARVESSA_PROGRAM_DIR overrides both, for
// the tests and the demo.
#include <QString>

QString programFolder();

// The executable's file name without its extension, as the permission rows'
// `Memo` name the program.
QString programName();
