/*
 * Checks and carries out one bocb2e request. handle parses the body and validates the head against
 * the settings in a fixed order. It then passes the request groups to one method per transaction
 * code, each building its answer with AnswerWriter. Transfers are entered in the shared Ledger and
 * status queries go through it, while sign-ins are kept per terminal and operator in m_signedIn.
 * Failures before the per-transaction work are answered by error() with a single status; transfer,
 * status and arrival answers carry one status per group under an overall success status.
 */
#include "FrontEnd.h"

#include "AnswerWriter.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// The eight codes a request may carry; isKnownTransaction accepts these and no others, and the
// dispatch in handle relies on that to send the last two to receiptFile.
const QString SignInCode = u"b2e0001"_s;
const QString PrivateTransferCode = u"b2e0061"_s;
const QString CorporateTransferCode = u"b2e0009"_s;
const QString StatusCode = u"b2e0007"_s;
const QString ArrivalCode = u"b2e0006"_s;
const QString AccountCode = u"b2e0035"_s;
const QString ReceiptCode = u"b2e0500"_s;
const QString AccountReceiptCode = u"b2e0377"_s;

bool isKnownTransaction(const QString &trncod)
{
    static const QStringList known = {SignInCode,  PrivateTransferCode, CorporateTransferCode,
                                      StatusCode,  ArrivalCode,         AccountCode,
                                      ReceiptCode, AccountReceiptCode};
    return known.contains(trncod);
}

// anchoredPattern makes the whole text match, so \d{6,32} rejects "123456x" although it starts
// with six digits. The expression is built anew on each call.
bool matches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Exactly eight digits read as yyyyMMdd. Anything else, or an impossible day such as month 13,
// gives an invalid QDate, which every caller treats as a bad date.
QDate parseDay(const QString &text)
{
    if (!matches(u"\\d{8}"_s, text))
        return {};
    return QDate::fromString(text, u"yyyyMMdd"_s);
}

// The answer code and message chosen for one request group.
struct Verdict
{
    QString code;
    QString message;
};
} // namespace

FrontEnd::FrontEnd(const FrontEndSettings &settings, Ledger &ledger)
    : m_settings(settings), m_ledger(ledger)
{
}

FrontEnd::Result FrontEnd::error(const AnswerHead &head, const QString &code,
                                 const QString &message)
{
    AnswerWriter w(head);
    // The transaction's wrapper only for a code this front-end knows: the
    // request's text must not become an element name.
    const bool wrap = isKnownTransaction(head.trncod);
    if (wrap)
        w.open(u"trn-"_s + head.trncod + u"-rs"_s);
    w.status(code, message);
    // changed is false because an error never touches the ledger.
    return Result{w.finish(), head.trncod, code, false};
}

QString FrontEnd::transactionCode(const QByteArray &body)
{
    // No error text is wanted here; a body that cannot be parsed gives an empty code.
    const std::optional<XmlElement> doc = parseXmlDocument(body, nullptr);
    return doc ? doc->value(u"head/trncod") : QString();
}

FrontEnd::Result FrontEnd::handle(const QByteArray &body, const QDateTime &now, bool refuseSignIn)
{
    QString parseError;
    const std::optional<XmlElement> doc = parseXmlDocument(body, &parseError);
    // Before a head is read, the answer gets an empty head and so no transaction wrapper.
    if (!doc)
        return error({}, rsp::Malformed, u"报文格式错误："_s + parseError);
    if (doc->name != u"bocb2e"_s)
        return error({}, rsp::Malformed, u"报文格式错误：根元素不是bocb2e"_s);
    const XmlElement *h = doc->child(u"head");
    if (!h)
        return error({}, rsp::Malformed, u"报文格式错误：缺少head"_s);
    const AnswerHead head{h->value(u"termid"), h->value(u"trnid"), h->value(u"custid"),
                          h->value(u"cusopr"), h->value(u"trncod")};
    // Checked before the body lookup, so an unknown code is never built into an element path.
    if (!isKnownTransaction(head.trncod))
        return error(head, rsp::UnknownTransaction, u"不支持的交易码："_s + head.trncod);
    // The body must sit under trans/trn-<code>-rq, e.g. trans/trn-b2e0061-rq, and hold one or more
    // <code>-rq groups. Transfers, status and arrival queries take every group; the other
    // transactions take only the first.
    const XmlElement *trn = doc->find(u"trans/trn-"_s + head.trncod + u"-rq"_s);
    if (!trn)
        return error(head, rsp::Malformed, u"报文格式错误：报文体与交易码不符"_s);
    const QList<const XmlElement *> groups = trn->childrenNamed(head.trncod + u"-rq"_s);
    if (groups.isEmpty())
        return error(head, rsp::Malformed, u"报文格式错误：缺少"_s + head.trncod + u"-rq"_s);
    // Terminal and customer are checked before the operator, so a request wrong in both gets
    // UnknownTerminal.
    if (head.termid != m_settings.termid || head.custid != m_settings.custid)
        return error(head, rsp::UnknownTerminal, u"终端号或企业客户号不存在"_s);
    if (head.cusopr != m_settings.operatorCode)
        return error(head, rsp::UnknownOperator, u"操作员不存在"_s);

    const QString sessionKey = head.termid + u'/' + head.cusopr;
    // Sign-in comes before the signed-in check so that an operator can open a session at all.
    if (head.trncod == SignInCode)
        return signIn(*groups.first(), head, sessionKey, refuseSignIn);
    // With the default settings the key is "E0000123/demo01".
    if (m_settings.requireSignIn && !m_signedIn.contains(sessionKey))
        return error(head, rsp::NotSignedIn, u"操作员未签到，请先签到"_s);

    if (head.trncod == PrivateTransferCode || head.trncod == CorporateTransferCode)
        return transfer(groups, head, now);
    if (head.trncod == StatusCode)
        return transferStatus(groups, head);
    if (head.trncod == ArrivalCode)
        return arrival(groups, head);
    if (head.trncod == AccountCode)
        return accountTransactions(*groups.first(), head);
    // Only the two receipt codes reach this point, since every other known code returned above.
    return receiptFile(*groups.first(), head);
}

FrontEnd::Result FrontEnd::signIn(const XmlElement &rq, AnswerHead head, const QString &sessionKey,
                                  bool refuse)
{
    // The date-time format is checked before the refusal and the password, so a malformed sign-in
    // is answered as malformed even under the refuse fault.
    if (!matches(u"\\d{14}"_s, rq.value(u"custdt")))
        return error(head, rsp::Malformed, u"报文格式错误：custdt应为14位日期时间"_s);
    // A refused sign-in ends the operator's earlier session as well. The
    // refusal texts never hold the success code, since the client looks for
    // it anywhere in the answer.
    if (refuse) {
        m_signedIn.remove(sessionKey);
        return error(head, rsp::SignInRefused, u"前置机暂停服务，签到失败"_s);
    }
    if (rq.value(u"oprpwd") != m_settings.password) {
        m_signedIn.remove(sessionKey);
        return error(head, rsp::WrongPassword, u"操作员密码错误，签到失败"_s);
    }
    // A repeated sign-in keeps the session; the set holds each key once.
    m_signedIn.insert(sessionKey);
    AnswerWriter w(head);
    w.open(u"trn-b2e0001-rs"_s);
    w.status(rsp::Ok, u"签到成功"_s);
    // serverdt comes from the clock at this moment, not from the now passed to handle.
    w.element(u"serverdt"_s, QDateTime::currentDateTime().toString(u"yyyyMMddhhmmss"_s));
    // The token is a random 64-bit number in hex; nothing here keeps or checks it.
    w.element(u"token"_s, QString::number(QRandomGenerator::global()->generate64(), 16));
    return Result{w.finish(), head.trncod, rsp::Ok, false};
}

FrontEnd::Result FrontEnd::transfer(const QList<const XmlElement *> &groups, const AnswerHead &head,
                                    const QDateTime &now)
{
    // code stays empty until the first group's verdict fills it.
    Result result{{}, head.trncod, {}, false};
    AnswerWriter w(head);
    w.open(u"trn-"_s + head.trncod + u"-rs"_s);
    // The overall status is always success; each group's own status below carries its verdict.
    w.status(rsp::Ok, u"报文处理完成"_s);
    for (const XmlElement *g : groups) {
        const QString insid = g->value(u"insid");
        const QString payee = g->value(u"toactn/actacn");
        const QString amount = g->value(u"trnamt");
        // Amounts need one to thirteen digits and exactly two decimals: "1000" and "5.5" fail the
        // format rule, "00.00" passes it but fails the zero rule, and "0.01" passes both. Only CNY
        // is accepted.
        Verdict v{rsp::Ok, u"转账指令已受理"_s};
        // The checks run in this order and the first failure sets the verdict, so a wrong payer
        // account is reported even when the amount is bad too. The repeat check runs last, only
        // for a group already known to be well formed.
        if (insid.isEmpty() || insid.size() > 64)
            v = {rsp::BadInstructionNumber, u"指令号为空或超长"_s};
        else if (!g->has(u"fractn") || !g->has(u"toactn"))
            v = {rsp::Malformed, u"报文格式错误：缺少付款或收款账户"_s};
        else if (g->value(u"fractn/actacn") != m_settings.account)
            v = {rsp::WrongPayerAccount, u"付款账号与签约账号不符"_s};
        else if (!matches(u"\\d{6,32}"_s, payee))
            v = {rsp::BadPayee, u"收款账号格式错误"_s};
        else if (g->value(u"toactn/toname").trimmed().isEmpty())
            v = {rsp::BadPayee, u"收款人名称为空"_s};
        else if (!matches(u"\\d{1,13}\\.\\d{2}"_s, amount))
            v = {rsp::BadAmount, u"交易金额格式错误"_s};
        else if (matches(u"0+\\.00"_s, amount))
            v = {rsp::BadAmount, u"交易金额必须大于零"_s};
        else if (g->value(u"trncur") != u"CNY"_s)
            v = {rsp::BadAmount, u"币种不支持"_s};
        else if (!parseDay(g->value(u"trfdate")).isValid())
            v = {rsp::BadDate, u"转账日期格式错误"_s};
        else if (m_ledger.isRepeat(insid))
            v = {rsp::RepeatedInstruction, u"指令号重复，该指令已受理"_s};

        // Every group is journaled with its verdict, rejected ones included.
        result.received << insid + u'\t' + head.trncod + u'\t' + v.code;
        // One accepted group with such a payee withholds the whole answer, including the verdicts
        // of the other groups.
        if (v.code == rsp::Ok && payee.endsWith(unansweredPayeeSuffix()))
            result.withholdAnswer = true;
        w.open(head.trncod + u"-rs"_s);
        w.status(v.code, v.message);
        w.element(u"insid"_s, insid);
        if (v.code == rsp::Ok) {
            Transfer t;
            t.insid = insid;
            t.trncod = head.trncod;
            t.payerAccount = g->value(u"fractn/actacn");
            t.payeeAccount = payee;
            t.payeeName = g->value(u"toactn/toname");
            t.payeeBank = g->value(u"toactn/tobknm");
            t.amount = amount;
            t.memo = g->value(u"furinfo");
            // The obssid answered is the one in the ledger's stored entry, not anything from the
            // request.
            const Transfer &accepted = m_ledger.accept(t, now);
            w.element(u"obssid"_s, accepted.obssid);
            result.changed = true;
        } else {
            // A rejected group still carries an empty obssid element.
            w.element(u"obssid"_s, QString());
        }
        w.close(head.trncod + u"-rs"_s);
        // The result code shown on the console is the first group's verdict, not the overall
        // status.
        if (result.code.isEmpty())
            result.code = v.code;
    }
    result.document = w.finish();
    return result;
}

FrontEnd::Result FrontEnd::transferStatus(const QList<const XmlElement *> &groups,
                                          const AnswerHead &head)
{
    Result result{{}, head.trncod, {}, false};
    AnswerWriter w(head);
    w.open(u"trn-b2e0007-rs"_s);
    w.status(rsp::Ok, u"报文处理完成"_s);
    for (const XmlElement *g : groups) {
        const QString insid = g->value(u"insid");
        const Transfer *t = m_ledger.find(insid);
        // An insid the ledger does not know keeps this verdict and gets an empty obssid.
        Verdict v{rsp::UnknownInstruction, u"交易指令不存在"_s};
        if (t) {
            // Unlike arrival, which calls currentState, this calls queryStatus and marks the
            // result changed for every instruction found, so each such query leads to a state-file
            // write.
            switch (m_ledger.queryStatus(insid)) {
            // t is read after queryStatus, so statusQueries is the ledger's count once this query
            // is made: 1 gives Queued, 2 or more gives InProcess.
            case TransferState::InTransit:
                // The first query finds the instruction queued, later ones in process.
                v = t->statusQueries == 1 ? Verdict{rsp::Queued, u"交易已提交，等待银行处理"_s}
                                          : Verdict{rsp::InProcess, u"交易处理中"_s};
                break;
            case TransferState::Paid:
                v = {rsp::Ok, u"交易成功"_s};
                break;
            case TransferState::Failed:
                v = {rsp::Failed, u"收款人账号户名不符，交易失败"_s};
                break;
            case TransferState::NotProcessed:
                v = {rsp::NotProcessed, u"银行未处理该指令"_s};
                break;
            }
            result.changed = true;
        }
        w.open(u"b2e0007-rs"_s);
        w.status(v.code, v.message);
        w.element(u"insid"_s, insid);
        w.element(u"obssid"_s, t ? t->obssid : QString());
        w.close(u"b2e0007-rs"_s);
        if (result.code.isEmpty())
            result.code = v.code;
    }
    result.document = w.finish();
    return result;
}

FrontEnd::Result FrontEnd::arrival(const QList<const XmlElement *> &groups, const AnswerHead &head)
{
    Result result{{}, head.trncod, {}, false};
    AnswerWriter w(head);
    w.open(u"trn-b2e0006-rs"_s);
    w.status(rsp::Ok, u"报文处理完成"_s);
    for (const XmlElement *g : groups) {
        const QString insid = g->value(u"insid");
        // A state read only: changed stays false, so an arrival query never causes a state-file
        // write.
        const Transfer *t = m_ledger.find(insid);
        Verdict v{rsp::UnknownInstruction, u"交易指令不存在"_s};
        if (t) {
            switch (m_ledger.currentState(insid)) {
            case TransferState::InTransit:
                v = {rsp::InProcess, u"款项在途"_s};
                break;
            case TransferState::Paid:
                v = {rsp::Ok, u"款项已到账"_s};
                break;
            case TransferState::Failed:
                v = {rsp::Failed, u"交易失败，款项未到账"_s};
                break;
            case TransferState::NotProcessed:
                v = {rsp::NotProcessed, u"银行未处理，款项未到账"_s};
                break;
            }
        }
        w.open(u"b2e0006-rs"_s);
        w.status(v.code, v.message);
        w.element(u"insid"_s, insid);
        // Amount and payee name are answered only for a known instruction.
        if (t) {
            w.element(u"trnamt"_s, t->amount);
            w.element(u"toname"_s, t->payeeName);
        }
        w.close(u"b2e0006-rs"_s);
        if (result.code.isEmpty())
            result.code = v.code;
    }
    result.document = w.finish();
    return result;
}

FrontEnd::Result FrontEnd::accountTransactions(const XmlElement &rq, const AnswerHead &head)
{
    // Everything is parsed first but checked in the order below. The account comes first, so a
    // wrong account hides every other error.
    const QDate from = parseDay(rq.value(u"datescope/from"));
    const QDate to = parseDay(rq.value(u"datescope/to"));
    bool beginOk = false;
    bool countOk = false;
    const int begin = rq.value(u"begnum").toInt(&beginOk);
    const int count = rq.value(u"recnum").toInt(&countOk);
    if (rq.value(u"actacn") != m_settings.account)
        return error(head, rsp::WrongPayerAccount, u"查询账号与签约账号不符"_s);
    if (rq.value(u"type") != u"2001"_s && rq.value(u"type") != u"2002"_s)
        return error(head, rsp::BadQuery, u"查询类型错误"_s);
    if (!from.isValid() || !to.isValid() || from > to)
        return error(head, rsp::BadDate, u"查询日期范围错误"_s);
    // daysTo counts whole days, so from and to 366 days apart pass and 367 days apart fail.
    if (from.daysTo(to) > 366)
        return error(head, rsp::BadDate, u"查询日期范围超过一年"_s);
    // begnum is 1-based.
    if (!beginOk || begin < 1)
        return error(head, rsp::BadQuery, u"起始记录号错误"_s);
    if (!countOk || count < 1 || count > 200)
        return error(head, rsp::BadQuery, u"每页记录数错误"_s);

    // shortInsid decides how the ledger reports instruction numbers in the bookings.
    const QList<BookedTransaction> all = m_ledger.transactions(from, to, m_settings.shortInsid);
    // mid copes with a page past the end. With 250 records, begnum 201 and recnum 200 give records
    // 201 to 250, with totalnum 50 and notenum 250; begnum 300 gives an empty page, with notenum
    // still 250.
    const QList<BookedTransaction> page = all.mid(begin - 1, count);
    AnswerWriter w(head);
    w.open(u"trn-b2e0035-rs"_s);
    w.status(rsp::Ok, all.isEmpty() ? u"查询成功，无交易记录"_s : u"查询成功"_s);
    // totalnum: records in this answer; notenum: records of the whole query.
    w.element(u"totalnum"_s, QString::number(page.size()));
    w.element(u"notenum"_s, QString::number(all.size()));
    for (const BookedTransaction &b : page) {
        w.open(u"b2e0035-rs"_s);
        w.element(u"vchnum"_s, b.vchnum);
        w.element(u"insid"_s, b.insid);
        w.element(u"txndate"_s, b.date.toString(u"yyyyMMdd"_s));
        w.element(u"txntime"_s, b.time.toString(u"hhmmss"_s));
        w.open(u"toactn"_s);
        w.element(u"actacn"_s, b.toAccount);
        w.element(u"tobank"_s, b.toBank);
        w.element(u"toname"_s, b.toName);
        w.close(u"toactn"_s);
        w.element(u"txnamt"_s, b.amount);
        w.element(u"useinfo"_s, b.useinfo);
        w.element(u"furinfo"_s, b.furinfo);
        w.close(u"b2e0035-rs"_s);
    }
    return Result{w.finish(), head.trncod, rsp::Ok, false};
}

FrontEnd::Result FrontEnd::receiptFile(const XmlElement &rq, const AnswerHead &head)
{
    const QDate from = parseDay(rq.value(u"datescope/from"));
    const QDate to = parseDay(rq.value(u"datescope/to"));
    // One to eighteen digits with an optional one- or two-digit fraction: "100", "100.5" and
    // "100.50" pass, while ".5" and "100." fail.
    const QString amountPattern = u"\\d{1,18}(\\.\\d{1,2})?"_s;
    if (rq.value(u"multidata/confirmdata/actacn") != m_settings.account)
        return error(head, rsp::WrongPayerAccount, u"回单账号与签约账号不符"_s);
    if (!from.isValid() || !to.isValid() || from > to)
        return error(head, rsp::BadDate, u"回单日期范围错误"_s);
    if (!matches(amountPattern, rq.value(u"amtscope/minamt")) ||
        !matches(amountPattern, rq.value(u"amtscope/maxamt")))
        return error(head, rsp::BadAmount, u"金额范围格式错误"_s);

    // One receipt file per account and day (per range for the account receipt query).
    QString fileName = u"EBR_"_s + m_settings.account + u'_' + from.toString(u"yyyyMMdd"_s);
    // A single day gives EBR_<account>_<from>.zip; a longer range gives
    // EBR_<account>_<from>_<to>.zip, with dates as yyyyMMdd.
    if (from != to)
        fileName += u'_' + to.toString(u"yyyyMMdd"_s);
    fileName += u".zip"_s;

    AnswerWriter w(head);
    w.open(u"trn-"_s + head.trncod + u"-rs"_s);
    w.status(rsp::Ok, u"报文处理完成"_s);
    w.open(head.trncod + u"-rs"_s);
    w.status(rsp::Ok, u"回单文件已生成"_s);
    w.element(u"insid"_s, rq.value(u"insid"));
    w.element(u"filename"_s, fileName);
    w.close(head.trncod + u"-rs"_s);
    // Only the file name is answered; no file is made and the ledger is untouched.
    return Result{w.finish(), head.trncod, rsp::Ok, false};
}
