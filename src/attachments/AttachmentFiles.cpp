/*
 * Copies stored attachment data from the database into private subfolders of the program folder
 * and judges whether each copy may be opened directly. File names from the database pass through
 * bareFileName, and copies replace any earlier file of the same name. A copy whose name or first
 * bytes look runnable is still written, and its path comes back together with a warning message.
 * AttachmentRecords loads the attachment rows of one expense line, steps through them with a
 * 1-based cursor, adds the line's tax to each shown amount and sums the bill counts.
 */
#include "AttachmentFiles.h"

#include "ComponentIcons.h"
#include "Database.h"
#include "Money.h"
#include "PrivateFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

bool DesktopFileLauncher::open(const QString &path)
{
    // Hands the path to the desktop's default handler as a file URL; returns false when no handler
    // accepts it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString bareFileName(const QString &name)
{
    QString s = name;
    // Backslashes count as separators too, so "a\\b.pdf" and "a/b.pdf" both reduce to "b.pdf";
    // with no separator, lastIndexOf gives -1 and the whole name is kept.
    s.replace(u'\\', u'/');
    s = s.mid(s.lastIndexOf(u'/') + 1);
    s.remove(QChar(0));
    // A bare "." or ".." would name a folder rather than a file; the empty result tells callers
    // the name is unusable.
    if (s == QStringLiteral(".") || s == QStringLiteral(".."))
        return {};
    return s;
}

QString pictureFolderName()
{
    return QStringLiteral("MyPictureFile");
}

QString allocationFolderName()
{
    return QStringLiteral("附件");
}

QString pictureFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(pictureFolderName());
}

QString allocationFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(allocationFolderName());
}

std::optional<QString> prepareCopyFolder(const QString &programFolder, const QString &subfolder)
{
    return makePrivateSubfolder(programFolder, subfolder);
}

std::optional<QString> readOnlyFolderMessage(const QString &programFolder, const QString &subfolder)
{
    // A program folder the user may not write to is said as such, not
    // reported later as a file that could not be found.
    const QFileInfo folder(programFolder);
    const QFileInfo sub(QDir(programFolder).filePath(subfolder));
    // Read-only when the program folder exists but cannot be written, or when the subfolder exists
    // as a real folder that cannot be written; a symlinked subfolder is not counted here.
    const bool readOnly = (folder.isDir() && !folder.isWritable()) ||
                          (sub.isDir() && !sub.isSymLink() && !sub.isWritable());
    // nullopt means the failure had another cause, and callers fall back to their own message.
    if (!readOnly)
        return std::nullopt;
    return QStringLiteral("程序文件夹不可写，附件无法复制到：") + sub.filePath();
}

std::optional<QString> replaceCopy(const QString &programFolder, const QString &subfolder,
                                   const QString &name, const QByteArray &content)
{
    // The copies are the user's documents (invoices, contracts): for the user
    // alone. A copy still open elsewhere keeps its old file; a failure is
    // reported, never fatal.
    return writePrivateFile(programFolder, subfolder, name, content, PrivateWrite::Replace);
}

bool wouldRunRatherThanOpen(const QString &fileName, const QByteArray &content)
{
    // Suffixes that a desktop, a file manager or Wine runs, or that start an
    // interpreter, instead of showing the file.
    static const QStringList runnable = {
        QStringLiteral("desktop"),    QStringLiteral("directory"),   QStringLiteral("sh"),
        QStringLiteral("bash"),       QStringLiteral("zsh"),         QStringLiteral("csh"),
        QStringLiteral("ksh"),        QStringLiteral("fish"),        QStringLiteral("command"),
        QStringLiteral("run"),        QStringLiteral("bin"),         QStringLiteral("out"),
        QStringLiteral("elf"),        QStringLiteral("so"),          QStringLiteral("appimage"),
        QStringLiteral("flatpakref"), QStringLiteral("deb"),         QStringLiteral("rpm"),
        QStringLiteral("py"),         QStringLiteral("pyw"),         QStringLiteral("pyc"),
        QStringLiteral("pl"),         QStringLiteral("pm"),          QStringLiteral("rb"),
        QStringLiteral("php"),        QStringLiteral("tcl"),         QStringLiteral("lua"),
        QStringLiteral("js"),         QStringLiteral("jse"),         QStringLiteral("mjs"),
        QStringLiteral("jar"),        QStringLiteral("jnlp"),        QStringLiteral("class"),
        QStringLiteral("exe"),        QStringLiteral("com"),         QStringLiteral("bat"),
        QStringLiteral("cmd"),        QStringLiteral("msi"),         QStringLiteral("msp"),
        QStringLiteral("scr"),        QStringLiteral("pif"),         QStringLiteral("cpl"),
        QStringLiteral("vbs"),        QStringLiteral("vbe"),         QStringLiteral("wsf"),
        QStringLiteral("wsh"),        QStringLiteral("hta"),         QStringLiteral("ps1"),
        QStringLiteral("psm1"),       QStringLiteral("lnk"),         QStringLiteral("reg"),
        QStringLiteral("url"),        QStringLiteral("application"), QStringLiteral("kdelnk"),
    };
    // Trailing dots and blanks are dropped by some openers ("a.exe. ").
    QString name = fileName;
    // For example, "a.exe. " loses its trailing space and dot and is then checked as "exe".
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    // Only the last suffix counts, in any case: "report.pdf.SH" matches, while "run.sh.pdf" is
    // judged by its content alone.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && runnable.contains(name.mid(dot + 1), Qt::CaseInsensitive))
        return true;
    // Whatever the name says: an ELF or DOS program, an interpreter line, a launcher.
    static const QByteArray elf = QByteArray::fromHex("7f454c46");
    // Content is checked even for harmless suffixes, so a program renamed to .pdf is still caught.
    if (content.startsWith(elf) || content.startsWith("MZ") || content.startsWith("#!"))
        return true;
    // Only the first 4096 bytes are searched for a launcher header, which bounds the cost on large
    // attachments.
    return content.left(4096).contains("[Desktop Entry]");
}

QString cannotOpenTypeMessage(const QString &path)
{
    return QStringLiteral("该附件的文件类型不能直接打开（可能是程序或脚本）！") +
           QStringLiteral("\r\n") + QStringLiteral("附件副本已保存在：") + path;
}

bool AttachmentRecords::load(const Database &db, const QString &lineId, QString *error)
{
    // Reset first, so a failed query leaves an empty list, cursor 1 and total "0" rather than the
    // previous line's data.
    m_records.clear();
    m_current = 1;
    m_billTotal = QStringLiteral("0");
    const DbRows taxRows =
        db.query(QStringLiteral("select SUM(税额) as 税额 From 报销单明细 Where ID = ?"), {lineId});
    Money lineTax;
    // A tax sum that fails to parse falls back to a default Money; only the attachment query's
    // error reaches the caller.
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
    // Summed as Money so fractional counts stay exact. A whole total is then printed from integer
    // units, which avoids QString::number(double)'s six significant digits (1234567 would show as
    // 1.23457e+06).
    Money billTotal;
    int n = 0;
    for (const QSqlRecord &r : rows.rows) {
        auto t = [&r](const char16_t *name) { return field::text(r, QString::fromUtf16(name)); };
        // The line's whole tax sum is added to every row's amount.
        const Money shown = Money::fromVariant(r.value(QStringLiteral("金额"))) + lineTax;
        m_records.append({QString::number(++n), t(u"附件类型"), t(u"项目"), t(u"品名"), t(u"型号"),
                          t(u"签报号"), t(u"数量"), t(u"单价"), shown.toText(), t(u"附件数量"),
                          t(u"票据编号"), t(u"合同编号"), t(u"备注"), t(u"出票单位"),
                          t(u"采购单编号"), t(u"采购清单ID"), t(u"id")});
        // Counts that fail to parse add nothing to the bill total.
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
    // The window shows a record only when record 1 has a type; otherwise it shows the empty state
    // even when there are rows.
    return count() >= 1 && !record(1).at(Type).isEmpty() ? Display::Record : Display::Empty;
}

AttachmentRecords::Display AttachmentRecords::previous()
{
    // A current record without a type sends the cursor back to 1 and the empty display.
    if (count() == 0 || !currentHasType()) {
        m_current = 1;
        return Display::Empty;
    }
    // On the first record the cursor stays at 1, and record 1 is shown again.
    m_current = qMax(1, m_current - 1);
    return Display::Record;
}

AttachmentRecords::Display AttachmentRecords::next()
{
    // At the last record the cursor is clamped to count() and Unchanged is returned; with no
    // records this sets the cursor to 0.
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
    // A query failure is recorded in error, but the function goes on and returns whatever pictures
    // rows yields.
    if (!rows.ok() && error)
        *error = *rows.error;
    const QString iconName = QStringLiteral("图标.Jpg");
    // Every Jpg thumbnail passes through this one file, which each row overwrites before loading
    // it.
    const QString iconPath = QDir(pictureFolder(programFolder)).filePath(iconName);
    for (const QSqlRecord &r : rows.rows) {
        StoredPicture p;
        p.id = field::text(r, QStringLiteral("ID"));
        p.suffix = field::text(r, QStringLiteral("后缀"));
        // Only the exact suffix "Jpg" carries a stored icon; any other suffix gets the generic
        // file icon.
        if (p.suffix == QStringLiteral("Jpg")) {
            const QByteArray bytes = r.value(QStringLiteral("J图标")).toByteArray();
            // replaceCopy returns a message only on failure. The icon is therefore read from the
            // file when the write worked, and straight from the bytes when it failed or the file
            // would not load.
            if (!replaceCopy(programFolder, pictureFolderName(), iconName, bytes))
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
    // The folder is prepared first, so a read-only program folder gets its own message instead of
    // the generic write failure.
    if (const auto failed = prepareCopyFolder(programFolder, pictureFolderName())) {
        copy.message = readOnlyFolderMessage(programFolder, pictureFolderName())
                           .value_or(QStringLiteral("附件文件写入失败：") +
                                     pictureFolder(programFolder) + QStringLiteral("\r\n") + *failed);
        return copy;
    }
    // The stored suffix is reduced to a bare name so it cannot place the copy in another folder:
    // "..\\x" becomes "x".
    const QString suffix = bareFileName(field::text(r, QStringLiteral("后缀")));
    // Every picture copy is named 附件.<suffix>, so opening another picture with the same suffix
    // replaces the previous copy.
    const QString name = QStringLiteral("附件.") + suffix;
    const QString path = QDir(pictureFolder(programFolder)).filePath(name);
    if (const auto failed = replaceCopy(programFolder, pictureFolderName(), name, content)) {
        copy.message =
            QStringLiteral("附件文件写入失败：") + path + QStringLiteral("\r\n") + *failed;
        return copy;
    }
    // The path is set even for a runnable type; the message then says the copy cannot be opened
    // directly.
    copy.path = path;
    if (wouldRunRatherThanOpen(name, content))
        copy.message = cannotOpenTypeMessage(path);
    return copy;
}

StoredFileCopy CopyAllocationAttachment(const Database &db, const QString &id,
                                        const QString &fileName, const QString &programFolder)
{
    StoredFileCopy copy;
    const QString failed = QStringLiteral("分摊单附件打开出错，请稍候再试！");
    const QString bare = bareFileName(fileName);
    // An unusable name (empty, "." or "..") is refused before anything is written.
    if (bare.isEmpty()) {
        copy.message = failed;
        return copy;
    }
    // Unlike CopyStoredPicture, this does not show the folder failure's own text; without a
    // read-only cause it uses the generic message.
    if (prepareCopyFolder(programFolder, allocationFolderName())) {
        copy.message = readOnlyFolderMessage(programFolder, allocationFolderName()).value_or(failed);
        return copy;
    }
    const QString path = QDir(allocationFolder(programFolder)).filePath(bare);
    // An earlier copy with this name is removed before the query, so no old file remains after a
    // later failure.
    QFile::remove(path);
    const DbRows rows =
        db.query(QStringLiteral("Select 附件 From 分摊单表附件 Where ID = ?"), {id});
    // Query errors and a missing record produce the same generic message.
    if (!rows.ok() || rows.isEmpty()) {
        copy.message = failed;
        return copy;
    }
    const QByteArray content = rows.rows.first().value(0).toByteArray();
    if (content.isEmpty()) {
        copy.message = QStringLiteral("【分摊单表附件】表中没有分摊附件数据（附件字段为空）！");
        return copy;
    }
    // replaceCopy's failure text is replaced here by the generic message.
    if (replaceCopy(programFolder, allocationFolderName(), bare, content)) {
        copy.message = failed;
        return copy;
    }
    copy.path = path;
    if (wouldRunRatherThanOpen(bare, content))
        copy.message = cannotOpenTypeMessage(path);
    return copy;
}
