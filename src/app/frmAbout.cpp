/*
 * Builds the About dialog in code: a bold title, the version in major.minor.revision form, a
 * description and two buttons in a fixed 420×220 window. OK accepts the dialog. The
 * system-information button gathers QSysInfo values and hands either them or a not-available
 * notice to the Prompter. Each showing recentres the dialog on the main window.
 */
#include "frmAbout.h"

#include "CenterInMainWindow.h"
#include "Prompter.h"
#include "Version.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

frmAbout::frmAbout(Prompter &prompter, QWidget *mainWindow)
    : QDialog(mainWindow), m_prompter(prompter), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 Halvero系统"));
    // Drops the "?" context-help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *title = new QLabel(QStringLiteral("Halvero系统 — 报销银企支付"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    title->setFont(big);
    auto *version = new QLabel(QStringLiteral("版本 ") + aboutVersionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *description = new QLabel(
        QStringLiteral("把已审核的报销付款经银行企业前置机发往银行，并取回银行的处理结果。"), this);
    description->setWordWrap(true);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is clicked by Enter anywhere in the dialog.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(description);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);

    setFixedSize(420, 220);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::onSysInfoClicked);
}

void frmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so a dialog shown again follows the frame if it has moved meanwhile.
    CenterInMainWindow(this, m_mainWindow);
}

QString frmAbout::systemInformation()
{
    QStringList lines;
    auto add = [&lines](const QString &label, const QString &value) {
        // Blank values are dropped; the kernel line always holds at least the joining space, which
        // trimming treats as blank.
        if (!value.trimmed().isEmpty())
            lines.append(label + value);
    };
    add(QStringLiteral("操作系统："), QSysInfo::prettyProductName());
    add(QStringLiteral("内核："), QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion());
    add(QStringLiteral("处理器架构："), QSysInfo::currentCpuArchitecture());
    add(QStringLiteral("计算机名："), QSysInfo::machineHostName());
    // Checked before the Qt line is added: the toolkit version is always known, so on its own it
    // would never make the text empty.
    if (lines.isEmpty())
        return {};
    add(QStringLiteral("Qt 版本："), QString::fromLatin1(qVersion()));
    return lines.join(QStringLiteral("\n"));
}

void frmAbout::onSysInfoClicked()
{
    const QString info = systemInformation();
    // Empty means none of the four system queries returned anything.
    if (info.isEmpty())
        m_prompter.inform(QStringLiteral("系统提示"), QStringLiteral("此时系统信息不可用"));
    else
        m_prompter.inform(QStringLiteral("系统信息"), info);
}
