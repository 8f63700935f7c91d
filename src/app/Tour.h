#pragma once
// The tour for the demo script: started with TARVESSA_TOUR=<folder> and a
// ten-field command line, the program logs in by itself, saves screenshots of
// its windows into the folder as PNG, prints their paths and ends. The tour
// is a list of steps; a window that lands adds a step (or is photographed by
// the step that opens every registered window).
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class Shell;
class WindowRegistry;

struct TourContext
{
    QString folder;
    Shell &shell;
    const WindowRegistry &windows;
    QStringList saved; // paths of the pictures saved so far
    QString error;     // why the tour stopped

    // Saves the widget's picture as `fileName` (".png") in the folder.
    bool save(QWidget *widget, const QString &fileName);
    bool save(const QImage &image, const QString &fileName);
    // The next picture's number, "01", "02", …
    QString nextNumber() const;
};

struct TourStep
{
    enum Phase {
        BeforeLogin, // the login window is on screen, nobody is logged in yet
        AfterLogin,  // the main window is open
    };
    QString name;
    Phase phase = AfterLogin;
    std::function<bool(TourContext &)> run; // false stops the tour (set `error`)
};

// The steps in order: the login window; the main window with a menu open;
// every registered window kind; the shared components and the attachment
// window on the demo data.
QList<TourStep> tourSteps();

// Runs the tour on the command-line text; prints each saved path on its own
// line to standard output. Returns the program's exit code: 0 when every step
// ran, 1 otherwise (the reason on standard error).
int runTour(Shell &shell, const WindowRegistry &windows, const QString &commandLineText,
            const QString &folder, const QList<TourStep> &steps = tourSteps());

// Lets pending window events run for `ms` milliseconds (layouts, painting).
void settle(int ms = 150);
