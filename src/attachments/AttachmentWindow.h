#pragma once
// The attachment window "附件信息" (frm报销单附件): the attachment records of a
// detail line with their stored pictures and files, or, for an allocation
// voucher, the allocation and its files. Read-only (review mode); stored
// files are copied under the program's folder and opened by the desktop.
// moc cannot take the Chinese class name, so the class is AttachmentWindow
// and the window's objectName is "frm报销单附件".
#include "AttachmentFiles.h"
#include "VoucherDetail.h"

#include <QDialog>
#include <array>

class Database;
class GridModel;
class GridView;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class AttachmentWindow : public QDialog
{
    Q_OBJECT
public:
    AttachmentWindow(Database &db, Prompter &prompter, FileLauncher &launcher,
                     QString programFolder, QWidget *parent = nullptr);
    ~AttachmentWindow() override;

    // What the detail panel hands over before the window is shown: mode,
    // line, voucher and, for an allocation voucher, the allocation (whose
    // frame then covers the record frame).
    void prepare(const AttachmentRequest &request);

    QString mode() const { return m_mode; }
    const AttachmentRecords &records() const { return m_records; }
    QComboBox *typeBox() const { return m_type; }
    // Record text boxes 0 … 6; box 5 is the several-line memoBox(), so null here.
    QLineEdit *textBox(int i) const;
    QPlainTextEdit *memoBox() const { return m_memo; }
    QLabel *countLabel() const { return m_count; }
    QLabel *addPictureLabel() const { return m_addPicture; }
    QWidget *purchaseArea() const { return m_purchaseArea; }
    QPushButton *contractButton() const { return m_contract; }
    GridModel *pictureStrip() const { return m_strip; }
    GridView *pictureStripView() const { return m_stripView; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QWidget *recordFrame() const { return m_recordFrame; }
    QWidget *allocationFrame() const { return m_allocationFrame; }
    QLineEdit *allocationDescription() const { return m_allocDescription; }
    QLineEdit *allocationSummary() const { return m_allocSummary; }
    GridModel *allocationGrid() const { return m_allocGrid; }
    GridView *allocationGridView() const { return m_allocView; }
    GridModel *allocationFiles() const { return m_allocFiles; }
    GridView *allocationFilesView() const { return m_allocFilesView; }

    // The strip's double click on column `col`, and the allocation file row's opening.
    void openStoredPicture(int col);
    void openAllocationAttachment(int row);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRecordFrame();
    void buildAllocationFrame();
    void activate();
    void showRecord();
    void emptyRecord();
    void onPrevious();
    void onNext();
    void launch(const StoredFileCopy &copy);

    Database &m_db;
    Prompter &m_prompter;
    FileLauncher &m_launcher;
    QString m_programFolder;
    QString m_mode;
    QString m_lineId = QStringLiteral("0");
    int m_voucherId = 0;
    bool m_activated = false;
    AttachmentRecords m_records;
    QString m_purchaseListId;

    QWidget *m_recordFrame;
    QWidget *m_allocationFrame;
    QComboBox *m_type = nullptr;
    std::array<QLineEdit *, 7> m_boxes{};
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_addPicture = nullptr;
    QWidget *m_purchaseArea = nullptr;
    QPushButton *m_contract = nullptr;
    GridModel *m_strip;
    GridView *m_stripView = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QLineEdit *m_allocDescription = nullptr;
    QLineEdit *m_allocSummary = nullptr;
    GridModel *m_allocGrid;
    GridView *m_allocView = nullptr;
    GridModel *m_allocFiles;
    GridView *m_allocFilesView = nullptr;
};

// The window's name in the rest of the program.
using frm报销单附件 = AttachmentWindow;

// Opens the attachment window modally over `parent` (the detail panel's opener).
class AttachmentWindowDialogOpener final : public AttachmentWindowOpener
{
public:
    AttachmentWindowDialogOpener(Database &db, Prompter &prompter, FileLauncher &launcher,
                                 QString programFolder, QWidget *parent)
        : m_db(db), m_prompter(prompter), m_launcher(launcher),
          m_programFolder(std::move(programFolder)), m_parent(parent)
    {
    }
    void open(const AttachmentRequest &request) override;

private:
    Database &m_db;
    Prompter &m_prompter;
    FileLauncher &m_launcher;
    QString m_programFolder;
    QWidget *m_parent;
};
