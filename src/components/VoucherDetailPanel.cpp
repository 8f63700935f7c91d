/*
 * Builds the voucher detail panel at fixed positions given in twips and converted through
 * twips::rect; the panel starts hidden. ShowVoucher clears the boxes, centres and shows the panel,
 * and paints it before reading the voucher with ReadVoucher. It then fills the boxes, the lines
 * grid and the three totals. A click in the attachment column goes through onLinesClicked to
 * OpenLineAttachments, which builds an AttachmentRequest and hands it to the opener. The variant
 * decides whether box 9 exists, where the grid starts, and whether an empty memo is filled and
 * stored.
 */
#include "VoucherDetailPanel.h"

#include "ComponentIcons.h"
#include "Database.h"
#include "GridModel.h"
#include "GridView.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// All geometry in this file is given in twips and converted here, so it follows the screen's
// resolution.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twips::rect(left, top, width, height));
}

// Labels default to the 345-twip box height and to right alignment, so each caption sits against
// its box.
QLabel *label(QWidget *parent, const QString &text, int left, int top, int width, int height = 345,
              Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(align);
    place(l, left, top, width, height);
    return l;
}

} // namespace

VoucherDetailPanel::VoucherDetailPanel(DetailVariant variant, Database &db,
                                       AttachmentWindowOpener *opener, QWidget *parent)
    : QFrame(parent), m_variant(variant), m_db(db), m_opener(opener),
      m_lines(new GridModel(8, this)), m_linesView(new GridView(this)),
      m_close(new QPushButton(QStringLiteral("关闭"), this)), m_closeIcon(new QToolButton(this)),
      m_additions(new QWidget(this))
{
    setObjectName(QStringLiteral("VoucherDetailPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 240));
    setPalette(pal);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    resize(twips::toPx(DesignWidth), twips::toPx(DesignHeight));

    auto *caption = label(this, QStringLiteral("报销单详细"), 0, 0, DesignWidth, 330,
                          Qt::AlignLeft | Qt::AlignVCenter);
    caption->setAutoFillBackground(true);
    caption->setStyleSheet(
        QStringLiteral("background:rgb(0,84,147);color:white;padding-left:6px;"));
    m_closeIcon->setIcon(icons::close());
    m_closeIcon->setAutoRaise(true);
    // The icon sits over the right end of the caption strip and is raised so that the caption
    // label, created earlier and filled with its background, does not cover it.
    place(m_closeIcon, DesignWidth - 345, 15, 300, 300);
    m_closeIcon->raise();

    auto *title =
        label(this, QStringLiteral("报 销 单"), 0, 390, DesignWidth, 540, Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);

    // Text boxes: two columns, then the payee and the memo across the panel.
    struct BoxPlace
    {
        int box;
        const char16_t *caption;
        int left;
        int top;
        int width;
    };
    // Each row pairs a caption at a label column with its box at the matching box column, which is
    // chosen in the loop by comparing the left edge with leftLabel.
    const int leftLabel = 120;
    const int leftBox = 1260;
    const int rightLabel = 6840;
    const int rightBox = 7980;
    const BoxPlace boxes[] = {
        {0, u"报销部门", leftLabel, 1020, 5400},  {1, u"报销单编号", rightLabel, 1020, 5715},
        {2, u"报销人", leftLabel, 1440, 5400},    {3, u"费用类别", rightLabel, 1440, 5715},
        {5, u"报销类型", leftLabel, 1860, 5400},  {6, u"报销日期", rightLabel, 1860, 5715},
        {7, u"支付方式", leftLabel, 2280, 5400},  {4, u"应税科目", rightLabel, 2280, 5715},
        {8, u"收款银行", leftLabel, 2700, 12435}, {9, u"转账说明", leftLabel, 3120, 12435},
    };
    for (const BoxPlace &b : boxes) {
        // Without a memo row, box 9 is never created and its slot in m_boxes stays null, so later
        // code must check it before use.
        if (b.box == 9 && !hasTransferMemo())
            continue;
        label(this, QString::fromUtf16(b.caption), b.left, b.top, 1050);
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setObjectName(QStringLiteral("Text1_%1").arg(b.box));
        place(e, b.left == leftLabel ? leftBox : rightBox, b.top, b.width, 345);
        m_boxes.at(size_t(b.box)) = e;
    }

    // The grid moves up 420 twips when there is no memo row, and its height always reaches 6840 so
    // the totals at 6900 stay below it. With a memo row, for example, the height is 6840 − 3570 =
    // 3270 twips.
    const int gridTop = hasTransferMemo() ? 3570 : 3150;
    place(m_linesView, 120, gridTop, DesignWidth - 240, 6840 - gridTop);
    m_linesView->setGrid(m_lines);
    m_lines->setHeadings({QStringLiteral("序"), QStringLiteral("摘要"), QStringLiteral("科目代码"),
                          QStringLiteral("科目名称"), QStringLiteral("金额"),
                          QStringLiteral("税额"), QStringLiteral("附件"), QString()});
    // The last column has width 0: it holds the line ID that onLinesClicked reads, hidden from
    // view.
    const int widths[] = {500, 4400, 1300, 2700, 1600, 1400, 700, 0};
    for (int c = 0; c < 8; ++c)
        m_lines->setColumnWidth(c, widths[c]);
    m_lines->setColumnAlignment(0, Qt::AlignHCenter);
    m_lines->setColumnAlignment(4, Qt::AlignRight);
    m_lines->setColumnAlignment(5, Qt::AlignRight);
    m_lines->setColumnAlignment(6, Qt::AlignHCenter);
    connect(m_linesView, &GridView::cellClicked, this, &VoucherDetailPanel::onLinesClicked);

    // These initial texts match the texts ShowVoucher writes for a voucher that is not found.
    m_totals[0] = label(this, QStringLiteral("总计：人民币（零圆）"), 120, 6900, 8400, 345,
                        Qt::AlignLeft | Qt::AlignVCenter);
    m_totals[1] = label(this, QStringLiteral("￥0"), 8580, 6900, 2400, 345);
    m_totals[2] = label(this, QStringLiteral("￥0"), 11040, 6900, 2400, 345);
    for (QLabel *l : m_totals)
        l->setStyleSheet(QStringLiteral("color:rgb(128,0,0);"));

    place(m_additions, 120, 7380, 9000, 600);
    place(m_close, DesignWidth - 1500, 7500, 1200, 400);
    // Both close controls only hide the panel, so the same panel and its widgets are reused by the
    // next ShowVoucher.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_closeIcon, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

VoucherDetailPanel::~VoucherDetailPanel() = default;

bool VoucherDetailPanel::hasTransferMemo() const
{
    return m_variant == DetailVariant::PaymentReview || m_variant == DetailVariant::PaymentUpload;
}

bool VoucherDetailPanel::remembersVoucher() const
{
    return m_variant == DetailVariant::PaymentReview || m_variant == DetailVariant::TransferStatus;
}

void VoucherDetailPanel::resetLines()
{
    m_lines->beginUpdate();
    m_lines->clearToHeading();
    m_lines->centreHeadings();
    // Clearing may restore the column widths, so the ID column is hidden again afterwards.
    m_lines->setColumnWidth(m_lines->cols() - 1, 0);
    m_lines->endUpdate();
}

void VoucherDetailPanel::ShowVoucher(int id)
{
    // The signal goes out before anything is cleared or read, so a host can reset its own controls
    // first.
    Q_EMIT showingVoucher(id);
    // Every box that exists is emptied, so a voucher that is not found leaves no text from the one
    // shown before.
    for (QLineEdit *e : m_boxes) {
        if (e) {
            e->clear();
            e->setReadOnly(true);
        }
    }
    if (QWidget *p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
    // Painting now shows the emptied panel before the database queries that follow.
    repaint();

    m_shownId = id;
    // m_detail is replaced as a whole; the remembered getters read from it, so after a failed read
    // they return empty values.
    m_detail = ReadVoucher(m_db, id);
    if (!m_detail.found) {
        // Nothing of the voucher shown before may stay under an empty header.
        resetLines();
        m_totals[0]->setText(QStringLiteral("总计：人民币（零圆）"));
        m_totals[1]->setText(QStringLiteral("￥0"));
        m_totals[2]->setText(QStringLiteral("￥0"));
        return;
    }
    // Box 4 is left out here and set after the lines grid; box 9 is null in variants without a
    // memo, hence the check.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9})
        if (m_boxes.at(size_t(i)))
            m_boxes.at(size_t(i))->setText(m_detail.boxes.at(size_t(i)));

    m_lines->beginUpdate();
    m_lines->clearToHeading();
    const QImage icon = icons::attachment();
    for (const VoucherLine &line : std::as_const(m_detail.lines)) {
        // The row number from addRow is also the serial, so the first line is row 1, under heading
        // row 0.
        const int r = m_lines->addRow();
        m_lines->setText(r, 0, QString::number(r));
        m_lines->setText(r, 1, line.summary);
        m_lines->setText(r, 2, line.subjectCode);
        m_lines->setText(r, 3, line.subjectName);
        m_lines->setText(r, 4, line.amount.toText());
        m_lines->setText(r, 5, line.tax.toText());
        m_lines->setPicture(r, AttachmentColumn, icon);
        m_lines->setText(r, m_lines->cols() - 1, line.id);
    }
    m_lines->endUpdate();
    m_boxes[4]->setText(m_detail.boxes[4]);

    // rows() > 1 means at least one line besides the heading, and text(1, 1) is the summary of
    // that first line. Because the memo is stored, the next showing reads it back as non-empty and
    // does not store it again.
    if (hasTransferMemo() && m_detail.transferMemo.isEmpty() && m_lines->rows() > 1) {
        // The memo goes to the bank with the transfer; a voucher without one
        // takes its first line's summary, once.
        const QString memo = m_lines->text(1, 1);
        m_boxes[9]->setText(memo);
        StoreTransferMemo(m_db, id, memo);
    }

    // The totals are set only for a voucher that was found.
    m_totals[1]->setText(m_detail.amountLabel());
    m_totals[2]->setText(m_detail.taxLabel());
    m_totals[0]->setText(m_detail.totalLabel());
}

void VoucherDetailPanel::onLinesClicked(int row, int col)
{
    // The heading row and rows outside the grid are ignored.
    if (col != AttachmentColumn || row < 1 || row >= m_lines->rows())
        return;
    OpenLineAttachments(m_lines->text(row, m_lines->cols() - 1));
}

void VoucherDetailPanel::OpenLineAttachments(const QString &lineId)
{
    // A host that set a source supplies the ID from its own list selection; otherwise the voucher
    // last shown is used.
    const int voucherId = m_voucherIdSource ? m_voucherIdSource() : m_shownId;
    AttachmentRequest request;
    request.voucherId = voucherId;
    // The test uses the text shown in box 5, the same check as isAllocation.
    if (!m_boxes[5]->text().contains(QStringLiteral("分摊"))) {
        request.lineId = lineId;
    } else {
        // The allocation is read on a fresh connection, as the attachment
        // window reads its stored files.
        m_db.ReopenConnection();
        request.allocation = true;
        request.allocationView = ReadAllocation(m_db, voucherId);
    }
    // Without an opener the request is built, and for an allocation the database work is done, but
    // no window opens.
    if (m_opener)
        m_opener->open(request);
}
