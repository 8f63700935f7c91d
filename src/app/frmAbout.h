#pragma once
// The About window: the program's name and version (major.minor.revision),
// "确定" closes it, "系统信息" shows what the system says about itself.
#include <QDialog>

class Prompter;
class QPushButton;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    frmAbout(Prompter &prompter, QWidget *mainWindow);

    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;

    // What "系统信息" shows: the operating system, kernel, architecture, host
    // name and toolkit version; empty when the system says nothing.
    static QString systemInformation();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onSysInfoClicked();

    Prompter &m_prompter;
    QWidget *m_mainWindow;
};
