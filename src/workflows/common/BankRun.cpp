/*
 * Decides whether a close may proceed: at once without a run, otherwise only after asking to stop
 * the current item.
 */
#include "BankRun.h"

#include "Prompter.h"

QString BankRun::stopQuestion(const QString &item)
{
    return QStringLiteral("银行交易正在进行中，是否在当前%1完成后停止？").arg(item);
}

bool BankRun::mayCloseNow(Prompter &prompter, const QString &item)
{
    if (!m_running)
        return true;
    if (prompter.ask(QStringLiteral("系统提示"), stopQuestion(item)))
        requestStop();
    return false;
}
