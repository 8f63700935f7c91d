#include "AttachmentFiles.h"

#include "ComponentIcons.h"
#include "Database.h"
#include "Money.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

bool DesktopFileLauncher::open(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString bareFileName(const QString &name)
{
    QString s = name;
    s.replace(u'\\', u'/');
    s = s.mid(s.lastIndexOf(u'/') + 1);
    s.remove(QChar(0));
    if (s == QStringLiteral(".") || s == QStringLiteral(".."))
        return {};
    return s;
}

QString pictureFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("MyPictureFile"));
}

QString allocationFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("附件"));
}

std::optional<QString> prepareCopyFolder(const QString &folder)
{
    // A program folder the user may not write to is said as such, not
    // reported later as a file that could not be found.
    if (QDir().mkpath(folder) && QFileInfo(folder).isWritable())
        return std::nullopt;
    return QStringLiteral("程序文件夹不可写，附件无法复制到：") + folder;
}

std::optional<QString> replaceFile(const QString &path, const QByteArray &content)
{
    // A copy still open elsewhere may refuse deletion; writing over it is
    // then tried all the same, and a failure is reported, never fatal.
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return f.errorString();
    if (f.write(content) != content.size())
        return f.errorString();
    return std::nullopt;
}

bool AttachmentRecords::load(const Database &db, const QString &lineId, QString *error)
{
    m_records.clear();
    m_current = 1;
    m_billTotal = QStringLiteral("0");
    const DbRows taxRows =
        db.query(QStringLiteral("select SUM(税额) as 税额 From 报销单明细 Where ID = ?"), {lineId});
    Money lineTax;
    if (!taxRows.isEmpty())
        lineTax = Money::parse(Money::fromVariant(taxRows.rows.first().value(0)).toText())
                      .value_or(Money());
    const DbRows rows =
        db.query(QStringLiteral("select * from 报销附件 where 报销单明细ID= ?"), {lineId});
    if (!rows.ok()) {
        if (error)
            *error = *rows.error;
        return false;
    }
    Money billTotal;
    int n = 0;
    for (const QSqlRecord &r : rows.rows) {
        auto t = [&r](const char16_t *name) { return field::text(r, QString::fromUtf16(name)); };
        const Money shown = Money::fromVariant(r.value(QStringLiteral("金额"))) + lineTax;
        m_records.append({QString::number(++n), t(u"附件类型"), t(u"项目"), t(u"品名"), t(u"型号"),
                          t(u"签报号"), t(u"数量"), t(u"单价"), shown.toText(), t(u"附件数量"),
                          t(u"票据编号"), t(u"合同编号"), t(u"备注"), t(u"出票单位"),
                          t(u"采购单编号"), t(u"采购清单ID"), t(u"id")});
        billTotal += Money::parse(t(u"附件数量")).value_or(Money());
    }
    // Bill counts are whole numbers; a fraction, should one be stored, is shown as such.
    m_billTotal = billTotal.units() % Money::Scale == 0
                      ? QString::number(billTotal.units() / Money::Scale)
                      : QString::number(double(billTotal.units()) / Money::Scale);
    return true;
}

QString AttachmentRecords::countLabel() const
{
    return QStringLiteral("第 %1 份  共 %2 份  票据张数合计：%3")
        .arg(m_current)
        .arg(count())
        .arg(m_billTotal);
}

QString AttachmentRecords::emptyLabel()
{
    return QStringLiteral("第 0 份  共 0 份  票据张数合计：0");
}

QString AttachmentRecords::newContentLabel()
{
    return QStringLiteral("您可以输入新的附件内容") + u'\n' + emptyLabel();
}

bool AttachmentRecords::currentHasType() const
{
    return hasCurrent() && !currentRecord().at(Type).isEmpty();
}

AttachmentRecords::Display AttachmentRecords::activate()
{
    m_current = 1;
    return count() >= 1 && !record(1).at(Type).isEmpty() ? Display::Record : Display::Empty;
}

AttachmentRecords::Display AttachmentRecords::previous()
{
    if (count() == 0 || !currentHasType()) {
        m_current = 1;
        return Display::Empty;
    }
    m_current = qMax(1, m_current - 1);
    return Display::Record;
}

AttachmentRecords::Display AttachmentRecords::next()
{
    if (m_current + 1 > count()) {
        m_current = count();
        return Display::Unchanged;
    }
    ++m_current;
    return Display::Record;
}

QList<StoredPicture> LoadStoredPictures(const Database &db, const QString &recordId,
                                        const QString &programFolder, QString *error)
{
    QList<StoredPicture> pictures;
    const DbRows rows = db.query(
        QStringLiteral("Select ID, J图标, 后缀 From 报销附件图片 Where 附件ID=?"), {recordId});
    if (!rows.ok() && error)
        *error = *rows.error;
    const QString iconPath =
        QDir(pictureFolder(programFolder)).filePath(QStringLiteral("图标.Jpg"));
    for (const QSqlRecord &r : rows.rows) {
        StoredPicture p;
        p.id = field::text(r, QStringLiteral("ID"));
        p.suffix = field::text(r, QStringLiteral("后缀"));
        if (p.suffix == QStringLiteral("Jpg")) {
            const QByteArray bytes = r.value(QStringLiteral("J图标")).toByteArray();
            if (!replaceFile(iconPath, bytes))
                p.icon.load(iconPath);
            if (p.icon.isNull())
                p.icon.loadFromData(bytes);
        }
        if (p.icon.isNull())
            p.icon = icons::genericFile();
        pictures.append(p);
    }
    return pictures;
}

StoredFileCopy CopyStoredPicture(const Database &db, const QString &pictureId,
                                 const QString &programFolder)
{
    StoredFileCopy copy;
    const DbRows rows =
        db.query(QStringLiteral("Select J图片, 后缀 From 报销附件图片 Where ID =?"), {pictureId});
    if (rows.isEmpty()) {
        copy.message = QStringLiteral("【报销附件图片】表中没有报销单附件数据记录！");
        return copy;
    }
    const QSqlRecord &r = rows.rows.first();
    const QByteArray content = r.value(QStringLiteral("J图片")).toByteArray();
    if (content.isEmpty()) {
        copy.message = QStringLiteral("【报销附件图片】表中没有报销单附件数据（J图片字段为空）！");
        return copy;
    }
    if (const auto readOnly = prepareCopyFolder(pictureFolder(programFolder))) {
        copy.message = *readOnly;
        return copy;
    }
    const QString suffix = bareFileName(field::text(r, QStringLiteral("后缀")));
    const QString path =
        QDir(pictureFolder(programFolder)).filePath(QStringLiteral("附件.") + suffix);
    if (const auto failed = replaceFile(path, content)) {
        copy.message =
            QStringLiteral("附件文件写入失败：") + path + QStringLiteral("\r\n") + *failed;
        return copy;
    }
    copy.path = path;
    return copy;
}

StoredFileCopy CopyAllocationAttachment(const Database &db, const QString &id,
                                        const QString &fileName, const QString &programFolder)
{
    StoredFileCopy copy;
    const QString failed = QStringLiteral("分摊单附件打开出错，请稍候再试！");
    const QString bare = bareFileName(fileName);
    if (bare.isEmpty()) {
        copy.message = failed;
        return copy;
    }
    if (const auto readOnly = prepareCopyFolder(allocationFolder(programFolder))) {
        copy.message = *readOnly;
        return copy;
    }
    const QString path = QDir(allocationFolder(programFolder)).filePath(bare);
    QFile::remove(path);
    const DbRows rows =
        db.query(QStringLiteral("Select 附件 From 分摊单表附件 Where ID = ?"), {id});
    if (!rows.ok() || rows.isEmpty()) {
        copy.message = failed;
        return copy;
    }
    const QByteArray content = rows.rows.first().value(0).toByteArray();
    if (content.isEmpty()) {
        copy.message = QStringLiteral("【分摊单表附件】表中没有分摊附件数据（附件字段为空）！");
        return copy;
    }
    if (replaceFile(path, content)) {
        copy.message = failed;
        return copy;
    }
    copy.path = path;
    return copy;
}
