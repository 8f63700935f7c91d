#pragma once
// The attachment records of a detail line and the stored files behind them,
// without widgets: the record list with its navigation and count label, the
// icons of a record's stored rows, and the copies written under the program's
// folder so that the desktop can open them.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Opens a file with the desktop's default application.
class FileLauncher
{
public:
    virtual ~FileLauncher() = default;
    virtual bool open(const QString &path) = 0;
};

// The production launcher (QDesktopServices).
class DesktopFileLauncher final : public FileLauncher
{
public:
    bool open(const QString &path) override;
};

// A file name from the database reduced to a bare name ("a/b\\c.pdf" gives
// "c.pdf"); empty when nothing usable is left ("", ".", "..").
QString bareFileName(const QString &name);

// Folders under the program's folder.
QString pictureFolder(const QString &programFolder);    // …/MyPictureFile
QString allocationFolder(const QString &programFolder); // …/附件

// Makes the folder when missing; the message to show when it cannot be
// made or written to (a read-only program folder), else nothing.
std::optional<QString> prepareCopyFolder(const QString &folder);

// Replaces `path` (deleted first) with `content`. The file error text on failure.
std::optional<QString> replaceFile(const QString &path, const QByteArray &content);

// One attachment record of a detail line, in the record list's order.
enum AttachmentField {
    RowNumber,
    Type,
    Project,
    Product,
    Model,
    SignNumber,
    Quantity,
    UnitPrice,
    ShownAmount,
    BillCount,
    BillNumber,
    ContractNumber,
    Memo,
    Issuer,
    PurchaseNumber,
    PurchaseListId,
    RecordId,
    AttachmentFieldCount
};

class AttachmentRecords
{
public:
    // Reads the records of detail line `lineId`; each shown amount is the
    // record's 金额 plus the line's tax. False (with `error`) on a database error.
    bool load(const Database &db, const QString &lineId, QString *error = nullptr);

    int count() const { return int(m_records.size()); }
    int current() const { return m_current; }
    // The sum of the records' bill counts, as shown.
    QString billTotal() const { return m_billTotal; }
    const QStringList &record(int i) const { return m_records.at(i - 1); }
    const QStringList &currentRecord() const { return record(m_current); }
    bool hasCurrent() const { return m_current >= 1 && m_current <= count(); }

    // "第 i 份  共 n 份  票据张数合计：t".
    QString countLabel() const;
    static QString emptyLabel();      // "第 0 份  共 0 份  票据张数合计：0"
    static QString newContentLabel(); // "您可以输入新的附件内容" + line break + emptyLabel()

    // What the window does after a step.
    enum class Display {
        Record,    // show the current record and countLabel()
        Empty,     // empty the boxes; the label is given by the step
        Unchanged, // leave everything as it is
    };
    // The window is shown: record 1 when there is one with a type, else empty.
    Display activate();
    Display previous();
    Display next();

private:
    bool currentHasType() const;

    QList<QStringList> m_records;
    int m_current = 1;
    QString m_billTotal = QStringLiteral("0");
};

// A stored picture or file of a record, as the strip shows it.
struct StoredPicture
{
    QString id;
    QString suffix;
    QImage icon; // the record's own icon for "Jpg", the generic file icon otherwise
};

// The stored rows of record `recordId`; a "Jpg" row's icon is written to
// MyPictureFile/图标.Jpg and read back from there.
QList<StoredPicture> LoadStoredPictures(const Database &db, const QString &recordId,
                                        const QString &programFolder, QString *error = nullptr);

// The outcome of copying a stored file to disk for the desktop to open.
struct StoredFileCopy
{
    QString path;                   // the copy, when written
    std::optional<QString> message; // what to tell the user instead
};

// Copies the content of stored row `pictureId` to MyPictureFile/附件.<后缀>.
StoredFileCopy CopyStoredPicture(const Database &db, const QString &pictureId,
                                 const QString &programFolder);
// Copies allocation attachment `id` to 附件/<bare file name>.
StoredFileCopy CopyAllocationAttachment(const Database &db, const QString &id,
                                        const QString &fileName, const QString &programFolder);
