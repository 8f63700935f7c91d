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

// Folders under the program's folder, and their names.
QString pictureFolder(const QString &programFolder);    // …/MyPictureFile
QString allocationFolder(const QString &programFolder); // …/附件
QString pictureFolderName();                            // MyPictureFile
QString allocationFolderName();                         // 附件

// Makes the folder `subfolder` of the program's folder the user's own (0700,
// never through a symbolic link planted in its place). The error text on failure.
std::optional<QString> prepareCopyFolder(const QString &programFolder, const QString &subfolder);
// When the copy folder could not be prepared because the program folder (or
// the copy folder) is read-only: the message that says so; else nothing.
std::optional<QString> readOnlyFolderMessage(const QString &programFolder, const QString &subfolder);

// Replaces the copy `name` in `subfolder` of the program's folder (deleted
// first) with `content`: a file only the user can read (0600), written neither
// through a symbolic link nor into a folder that is one. The error text on failure.
std::optional<QString> replaceCopy(const QString &programFolder, const QString &subfolder,
                                   const QString &name, const QByteArray &content);

// Whether the desktop would run the file rather than open it for viewing: a
// program, a script, a launcher (.desktop) or a shortcut, by its name or by
// the first bytes of its content (an executable or a "#!" line). Such a copy
// is never handed to the desktop's opener.
bool wouldRunRatherThanOpen(const QString &fileName, const QByteArray &content);
// What the user is told instead of opening such a copy.
QString cannotOpenTypeMessage(const QString &path);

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
    std::optional<QString> message; // what to tell the user instead of opening it
};

// Copies the content of stored row `pictureId` to MyPictureFile/附件.<后缀>.
// A copy of a type the desktop would run is written but comes with the message
// of cannotOpenTypeMessage() (both copy functions).
StoredFileCopy CopyStoredPicture(const Database &db, const QString &pictureId,
                                 const QString &programFolder);
// Copies allocation attachment `id` to 附件/<bare file name>.
StoredFileCopy CopyAllocationAttachment(const Database &db, const QString &id,
                                        const QString &fileName, const QString &programFolder);
