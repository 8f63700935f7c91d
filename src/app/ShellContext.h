#pragma once
// What the shell's windows share, owned by main() (or by a test) and handed
// to the login window, the main window and, through WindowContext, to every
// window the menu opens. Nothing here is global.
#include "ShellSettings.h"

#include <QString>

class Clock;
class Database;
class ProgramEnd;
class Prompter;
class WindowRegistry;
struct OperatorCredentials;
struct SessionUser;

struct ShellContext
{
    Database &db;
    SessionUser &user;
    OperatorCredentials &credentials;
    Prompter &prompter;
    Clock &clock;
    ProgramEnd &programEnd;
    const WindowRegistry &windows;
    ShellSettings settings;
    QString programFolder;
    QString programName; // the executable's name: the `Memo` of the permission rows
};
