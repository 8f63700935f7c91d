/*
 * Builds and runs the attachment window. It stacks two frames of equal size in one place: the
 * record frame, with its boxes, picture strip and navigation, and the allocation frame, with its
 * two grids. The allocation frame is raised over the other only when prepare() gets an allocation.
 * prepare() must run before the first show, because showEvent() calls activate() once, and
 * activate() loads the records of the line that prepare() set and shows the first one. The
 * navigation buttons ask AttachmentRecords what to display. Clicks and double clicks copy a stored
 * file through the AttachmentFiles functions and pass it to launch(), which either tells the user
 * a message or asks the FileLauncher to open the copy.
 */
#include "AttachmentWindow.h"

#include "Database.h"
#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "Money.h"
#include "Prompter.h"
#include "Twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Frame position and size, in the units that twips::rect and twips::toPx convert to pixels.
constexpr int FrameLeft = 45;
constexpr int FrameTop = 75;
constexpr int FrameWidth = 9480;
constexpr int FrameHeight = 7020;

// Every widget is placed in twips relative to its parent; the default height of 345 suits one line
// of text.
void place(QWidget *w, int left, int top, int width, int height = 345)
{
    w->setGeometry(twips::rect(left, top, width, height));
}

// Creates a right-aligned caption so that its text ends just before the box placed to its right.
QLabel *label(QWidget *parent, const QString &text, int left, int top, int width = 900)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, left, top, width);
    return l;
}

const QString kSystemPrompt = QStringLiteral("系统提示");
} // namespace

AttachmentWindow::AttachmentWindow(Database &db, Prompter &prompter, FileLauncher &launcher,
                                   QString programFolder, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_launcher(launcher),
      m_programFolder(std::move(programFolder)), m_recordFrame(new QGroupBox(this)),
      m_allocationFrame(new QGroupBox(this)), m_strip(new GridModel(0, this)),
      m_allocGrid(new GridModel(5, this)), m_allocFiles(new GridModel(7, this))
{
    setObjectName(QStringLiteral("frm报销单附件"));
    setWindowTitle(QStringLiteral("附件信息"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // The window is the frame plus its margin on both sides: 45*2+9480 = 9570 wide and 75*2+7020 =
    // 7170 tall, in twips.
    setFixedSize(twips::toPx(FrameLeft * 2 + FrameWidth), twips::toPx(FrameTop * 2 + FrameHeight));
    buildRecordFrame();
    buildAllocationFrame();
    // Loading: both frames in one place, the allocation grids cut back to
    // their headings, the strip and the allocation boxes empty.
    place(m_recordFrame, FrameLeft, FrameTop, FrameWidth, FrameHeight);
    place(m_allocationFrame, FrameLeft, FrameTop, FrameWidth, FrameHeight);
    // The allocation frame covers the record frame entirely when it is in front.
    for (QWidget *f : {m_recordFrame, m_allocationFrame})
        f->setAutoFillBackground(true);
    m_allocationFrame->hide();
    m_recordFrame->raise();
}

AttachmentWindow::~AttachmentWindow() = default;

QLineEdit *AttachmentWindow::textBox(int i) const
{
    // An index outside 0 … 6 gives null instead of letting at() throw.
    return i >= 0 && i < int(m_boxes.size()) ? m_boxes.at(size_t(i)) : nullptr;
}

void AttachmentWindow::buildRecordFrame()
{
    QWidget *f = m_recordFrame;
    label(f, QStringLiteral("附件类型"), 60, 240);
    m_type = new QComboBox(f);
    m_type->addItems({QStringLiteral("发票"), QStringLiteral("收据"), QStringLiteral("合同"),
                      QStringLiteral("其他")});
    // Editable (and disabled) so that a stored type outside the list still shows.
    m_type->setEditable(true);
    // No type is shown until showRecord() selects or types one.
    m_type->setCurrentIndex(-1);
    place(m_type, 1020, 240, 1800);
    // Creates record box i, named Text1_i, and stores it in slot i. It routes the box's focus and
    // key events through eventFilter(). Slot 5 is never filled, because the memo takes that name.
    auto box = [this, f](int i, int left, int top, int width) {
        auto *e = new QLineEdit(f);
        e->setObjectName(QStringLiteral("Text1_%1").arg(i));
        place(e, left, top, width);
        e->installEventFilter(this);
        m_boxes.at(size_t(i)) = e;
    };
    label(f, QStringLiteral("金额"), 2940, 240, 700);
    box(0, 3700, 240, 1900);
    label(f, QStringLiteral("票据数量"), 5700, 240);
    box(1, 6660, 240, 1200);
    label(f, QStringLiteral("票据编号"), 60, 690);
    box(2, 1020, 690, 3500);
    label(f, QStringLiteral("文 件 号"), 4620, 690);
    box(3, 5580, 690, 3660);
    label(f, QStringLiteral("合同编号"), 60, 1140);
    box(4, 1020, 1140, 2700);
    m_contract = new QPushButton(QStringLiteral("浏览合同信息"), f);
    place(m_contract, 3780, 1140, 1500);
    // The contract and purchase-list windows belong to other programs of the
    // suite; their buttons show where the record has such a link and do nothing here.
    m_contract->setEnabled(false);
    m_contract->hide();
    m_purchaseArea = new QWidget(f);
    place(m_purchaseArea, 5340, 1140, 3960);
    label(m_purchaseArea, QStringLiteral("采购单编号"), 0, 0, 1000);
    // Box 6 is made in the frame and then moved into the purchase area. Its geometry must be set
    // again because a child's position is relative to its new parent, so 1060,0 puts it beside the
    // area's caption.
    box(6, 1060, 1140, 2000);
    m_boxes[6]->setParent(m_purchaseArea);
    place(m_boxes[6], 1060, 0, 2000);
    auto *view = new QPushButton(QStringLiteral("查看"), m_purchaseArea);
    place(view, 3120, 0, 780);
    view->setEnabled(false);
    label(f, QStringLiteral("备    注"), 60, 1590);
    m_memo = new QPlainTextEdit(f);
    m_memo->setObjectName(QStringLiteral("Text1_5"));
    place(m_memo, 1020, 1590, 8220, 900);
    m_memo->installEventFilter(this);
    auto *bills = new QLabel(QStringLiteral("票据附件"), f);
    place(bills, 240, 2610, 1000);
    auto *hint = new QLabel(QStringLiteral("双击浏览图片"), f);
    hint->setStyleSheet(QStringLiteral("color:rgb(0,0,255);"));
    place(hint, 1260, 2610, 2000);
    m_addPicture = new QLabel(QStringLiteral("添加高拍图"), f);
    m_addPicture->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(m_addPicture, 7400, 2610, 1840);
    m_stripView = new GridView(f);
    m_stripView->setGrid(m_strip);
    m_stripView->horizontalHeader()->hide();
    // Rows are 1800 twips high so that the icons in row 1 fit; showRecord() and
    // openStoredPicture() use only that row.
    m_stripView->verticalHeader()->setDefaultSectionSize(twips::toPx(1800));
    m_strip->setRows(2);
    place(m_stripView, 240, 2970, 9000, 2160);
    // The row is ignored, so a double click anywhere in a column opens that column's stored row.
    connect(m_stripView, &GridView::cellDoubleClicked, this,
            [this](int, int col) { openStoredPicture(col); });
    m_count = new QLabel(f);
    m_count->setStyleSheet(QStringLiteral("color:rgb(0,84,147);"));
    place(m_count, 240, 5250, 6000, 660);
    m_previous = new QPushButton(QStringLiteral("上一份"), f);
    place(m_previous, 5400, 6360, 1150, 400);
    m_next = new QPushButton(QStringLiteral("下一份"), f);
    place(m_next, 6690, 6360, 1150, 400);
    auto *exit = new QPushButton(QStringLiteral("退出"), f);
    place(exit, 7980, 6360, 1150, 400);
    connect(m_previous, &QPushButton::clicked, this, &AttachmentWindow::onPrevious);
    connect(m_next, &QPushButton::clicked, this, &AttachmentWindow::onNext);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

void AttachmentWindow::buildAllocationFrame()
{
    QWidget *f = m_allocationFrame;
    label(f, QStringLiteral("分摊说明"), 60, 240);
    m_allocDescription = new QLineEdit(f);
    m_allocDescription->setReadOnly(true);
    place(m_allocDescription, 1020, 240, 8220);
    label(f, QStringLiteral("分摊摘要"), 60, 690);
    m_allocSummary = new QLineEdit(f);
    m_allocSummary->setReadOnly(true);
    place(m_allocSummary, 1020, 690, 8220);
    m_allocView = new GridView(f);
    m_allocView->setGrid(m_allocGrid);
    place(m_allocView, 240, 1200, 9000, 2400);
    m_allocGrid->setHeadings({QStringLiteral("序"), QStringLiteral("部门"),
                              QStringLiteral("分摊比例"), QStringLiteral("金额"),
                              QStringLiteral("税额")});
    const int allocWidths[] = {500, 3000, 1200, 1500, 1300};
    for (int c = 0; c < 5; ++c)
        m_allocGrid->setColumnWidth(c, allocWidths[c]);
    m_allocGrid->setColumnAlignment(3, Qt::AlignRight);
    m_allocGrid->setColumnAlignment(4, Qt::AlignRight);
    m_allocFilesView = new GridView(f);
    m_allocFilesView->setGrid(m_allocFiles);
    place(m_allocFilesView, 240, 3750, 9000, 2460);
    m_allocFiles->setHeadings({QStringLiteral("序"), QStringLiteral("附件类型"),
                               QStringLiteral("附件文件"), QStringLiteral("上传日期"),
                               QStringLiteral("上传人"), QStringLiteral("操作"), QString()});
    // The last column has zero width. It holds the attachment id that openAllocationAttachment()
    // reads from column cols()-1.
    const int fileWidths[] = {500, 1200, 3300, 1300, 1300, 800, 0};
    for (int c = 0; c < 7; ++c)
        m_allocFiles->setColumnWidth(c, fileWidths[c]);
    auto *exit = new QPushButton(QStringLiteral("退出"), f);
    place(exit, 7980, 6360, 1150, 400);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_allocView, &GridView::cellClicked, this,
            [this](int row, int) { m_allocView->selectRowRange(row, 0, m_allocGrid->cols() - 1); });
    connect(m_allocFilesView, &GridView::cellClicked, this, [this](int row, int col) {
        // Only columns 0 … 4 are selected, so the blue 查看 link in column 5 keeps its colour; a
        // single click on that link opens the file.
        m_allocFilesView->selectRowRange(row, 0, 4);
        if (col == 5)
            openAllocationAttachment(row);
    });
    connect(m_allocFilesView, &GridView::cellDoubleClicked, this,
            [this](int row, int) { openAllocationAttachment(row); });
}

void AttachmentWindow::prepare(const AttachmentRequest &request)
{
    m_mode = request.mode;
    m_voucherId = request.voucherId;
    // An allocation voucher has no detail line of its own, so the record frame loads the records
    // of line "0". Without an allocation the allocation frame stays hidden behind the record
    // frame.
    m_lineId = request.allocation ? QStringLiteral("0") : request.lineId;
    if (!request.allocation)
        return;
    const AllocationView &a = request.allocationView;
    // The update brackets batch the changes so that the grid is refreshed once, at endUpdate().
    m_allocGrid->beginUpdate();
    m_allocGrid->clearToHeading();
    if (a.hasRows) {
        m_allocDescription->setText(a.description);
        m_allocSummary->setText(a.summary);
        // Row 0 is the heading row; this replaces the 分摊比例 heading with the allocation's own ratio
        // heading.
        m_allocGrid->setText(0, 2, a.ratioHeading);
        for (const QStringList &row : a.rows) {
            const int r = m_allocGrid->addRow();
            for (int c = 0; c < 5; ++c)
                m_allocGrid->setText(r, c, row.value(c));
            m_allocGrid->fitColumnsToRow(r, 4, 90);
        }
    }
    m_allocGrid->endUpdate();
    m_allocFiles->beginUpdate();
    m_allocFiles->clearToHeading();
    for (const AllocationAttachment &f : a.attachments) {
        const int r = m_allocFiles->addRow();
        // The number equals the row index because row 0 is the heading: the first file gets 1.
        m_allocFiles->setText(r, 0, QString::number(r));
        m_allocFiles->setText(r, 1, f.type);
        m_allocFiles->setText(r, 2, f.fileName);
        m_allocFiles->setText(r, 3, f.uploaded);
        m_allocFiles->setText(r, 4, f.uploader);
        m_allocFiles->setText(r, 5, QStringLiteral("查看"));
        m_allocFiles->setTextColor(r, 5, marks::detailColor());
        m_allocFiles->setText(r, 6, f.id);
    }
    m_allocFiles->endUpdate();
    // Raising the frame puts it in front, and its filled background hides the record frame
    // entirely.
    m_allocationFrame->show();
    m_allocationFrame->raise();
}

void AttachmentWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown once per opening; returning from the desktop's viewer keeps the
    // record the user was on.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void AttachmentWindow::activate()
{
    // The window is used only for review: every box is read-only, and the type list is disabled.
    for (QLineEdit *e : m_boxes)
        if (e)
            e->setReadOnly(true);
    m_memo->setReadOnly(true);
    m_type->setEnabled(false);
    m_addPicture->setEnabled(false);
    // A folder that cannot be made the user's own is reported when a copy is written.
    prepareCopyFolder(m_programFolder, pictureFolderName());
    QString error;
    // A failed load is reported, but the window still opens; activate() then decides on whatever
    // records were read.
    if (!m_records.load(m_db, m_lineId, &error))
        m_prompter.inform(kSystemPrompt,
                          QStringLiteral("附件记录读取失败！") + QStringLiteral("\r\n") + error);
    if (m_records.activate() == AttachmentRecords::Display::Record) {
        showRecord();
        m_count->setText(m_records.countLabel());
    } else {
        // Without a displayable first record the boxes are emptied and the label invites new
        // content.
        emptyRecord();
        m_count->setText(AttachmentRecords::newContentLabel());
    }
}

void AttachmentWindow::emptyRecord()
{
    for (QLineEdit *e : m_boxes)
        if (e)
            e->clear();
    m_memo->clear();
    m_type->setCurrentIndex(-1);
    m_purchaseArea->hide();
    m_contract->hide();
    // With zero columns, openStoredPicture() ignores any double click until a record is shown.
    m_strip->setCols(0);
}

void AttachmentWindow::showRecord()
{
    const QStringList &r = m_records.currentRecord();
    // findText() gives -1 for a type that is not in the list, so the editable box then shows the
    // stored text directly.
    m_type->setCurrentIndex(m_type->findText(r.at(Type)));
    if (m_type->currentIndex() < 0)
        m_type->setEditText(r.at(Type));
    // The stored amount is reformatted through Money. Text that does not parse shows as an empty
    // Money's text.
    m_boxes[0]->setText(Money::parse(r.at(ShownAmount)).value_or(Money()).toText());
    m_boxes[1]->setText(r.at(BillCount));
    m_boxes[2]->setText(r.at(BillNumber));
    m_boxes[3]->setText(r.at(SignNumber));
    m_boxes[4]->setText(r.at(ContractNumber));
    m_memo->setPlainText(r.at(Memo));
    m_boxes[6]->setText(r.at(PurchaseNumber));
    m_purchaseListId = r.at(PurchaseListId);
    if (!m_boxes[6]->text().isEmpty()) {
        m_purchaseArea->show();
        // Never the contract button of an earlier record over one without contract.
        if (m_boxes[4]->text().isEmpty())
            m_contract->hide();
    } else {
        m_purchaseArea->hide();
        // Without a purchase number, the contract button shows exactly when the record has a
        // contract number.
        m_contract->setVisible(!m_boxes[4]->text().isEmpty());
    }

    m_db.ReopenConnection();
    const QList<StoredPicture> pictures = LoadStoredPictures(m_db, r.at(RecordId), m_programFolder);
    // The strip is hidden while its columns are rebuilt and shown again once the update is
    // finished.
    m_stripView->hide();
    m_strip->beginUpdate();
    // Each stored row gets one 1500-wide column. Its cell in row 1 holds the icon, with its text
    // cleared, and keeps the row's id as cell data for the double click.
    m_strip->setCols(int(pictures.size()));
    for (int c = 0; c < pictures.size(); ++c) {
        m_strip->setColumnWidth(c, 1500);
        m_strip->setText(1, c, QString());
        m_strip->setPicture(1, c, pictures.at(c).icon);
        m_strip->setCellData(1, c, pictures.at(c).id);
    }
    m_strip->endUpdate();
    m_stripView->show();
    m_addPicture->setEnabled(true);
}

void AttachmentWindow::onPrevious()
{
    // Empty clears every box and shows the zero label. Record and Unchanged both show the current
    // record again with its count.
    if (m_records.previous() == AttachmentRecords::Display::Empty) {
        emptyRecord();
        m_count->setText(AttachmentRecords::emptyLabel());
        m_addPicture->setEnabled(false);
        return;
    }
    m_addPicture->setEnabled(true);
    showRecord();
    m_count->setText(m_records.countLabel());
}

void AttachmentWindow::onNext()
{
    // Unchanged leaves the boxes and label as they are and only disables the add-picture label.
    // Any other answer shows the current record.
    if (m_records.next() == AttachmentRecords::Display::Unchanged) {
        m_addPicture->setEnabled(false);
        return;
    }
    showRecord();
    m_count->setText(m_records.countLabel());
}

void AttachmentWindow::openStoredPicture(int col)
{
    // A double click can reach here with an empty strip or a column outside it; nothing is opened
    // then.
    if (m_strip->cols() == 0 || col < 0 || col >= m_strip->cols())
        return;
    m_db.ReopenConnection();
    launch(CopyStoredPicture(m_db, m_strip->cellData(1, col).toString(), m_programFolder));
}

void AttachmentWindow::openAllocationAttachment(int row)
{
    // Row 0 is the heading, so only rows 1 … rows()-1 name a file. The id comes from the hidden
    // last column and the name from column 2.
    if (m_allocFiles->isEmptyList() || row < 1 || row >= m_allocFiles->rows())
        return;
    launch(CopyAllocationAttachment(m_db, m_allocFiles->text(row, m_allocFiles->cols() - 1),
                                    m_allocFiles->text(row, 2), m_programFolder));
}

void AttachmentWindow::launch(const StoredFileCopy &copy)
{
    // A message, such as for a copy the desktop would run, is shown instead of opening the copy.
    if (copy.message) {
        m_prompter.inform(kSystemPrompt, *copy.message);
        return;
    }
    // The user is told the bare file name of a copy that no program would open.
    if (!m_launcher.open(copy.path))
        m_prompter.inform(kSystemPrompt, QStringLiteral("没有可以打开此文件的程序：") +
                                             QFileInfo(copy.path).fileName());
}

bool AttachmentWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    // When focus leaves the amount box, its text is reformatted as money, for example "12.5" is
    // formatted through Money::parse and toText.
    if (event->type() == QEvent::FocusOut && w == m_boxes[0]) {
        // An empty box stays empty, as formatting an empty text gives nothing.
        if (!m_boxes[0]->text().isEmpty())
            m_boxes[0]->setText(Money::parse(m_boxes[0]->text()).value_or(Money()).toText());
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter in any filtered box, the memo included, moves focus on and is consumed, so it never
    // types a line break.
    if (enter) {
        focusNextChild();
        return true;
    }
    if (w == m_boxes[0] || w == m_boxes[1]) {
        // Amount and bill count: digits, one ".", backspace; any other key
        // moves on as Enter does.
        const QString t = key->text();
        const auto *edit = static_cast<QLineEdit *>(w);
        // Only ASCII digits count, so a full-width digit is treated as another typed character and
        // moves focus on.
        const bool digit = t.size() == 1 && t.at(0).isDigit() && t.at(0).unicode() < 128;
        // A second "." is refused: in "12.5", pressing "." moves focus on instead of typing it.
        const bool dot = t == QStringLiteral(".") && !edit->text().contains(u'.');
        if (key->key() == Qt::Key_Backspace || digit || dot)
            return false;
        // Keys that type no character (arrows, Shift, Tab, copy) keep their
        // usual meaning; only a typed character other than those moves on.
        if (t.isEmpty() || t.at(0).unicode() < 0x20 || key->modifiers() & Qt::ControlModifier ||
            key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        focusNextChild();
        return true;
    }
    return false;
}

void AttachmentWindowDialogOpener::open(const AttachmentRequest &request)
{
    // The window lives on the stack for one modal run. prepare() comes before exec() so that the
    // first showEvent() loads the right line.
    AttachmentWindow window(m_db, m_prompter, m_launcher, m_programFolder, m_parent);
    window.prepare(request);
    if (m_parent) {
        // The window is centred over the parent. With a parent centre at (500,400) and a 640×480
        // window, it moves to (180,160).
        const QPoint centre = m_parent->mapToGlobal(m_parent->rect().center());
        window.move(centre - QPoint(window.width() / 2, window.height() / 2));
    }
    window.exec();
}
