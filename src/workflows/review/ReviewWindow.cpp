/*
 * Builds the payment review window around a VoucherListFrame and acts as that frame's plug-in. The
 * frame calls validateList, runListQuery, selectAllAccepts, markClicked and beforeDetailOpens,
 * which read the filter boxes and hand the decisions to the PaymentReview member. The constructor
 * sets up the grid and attaches the plug-in before adding the detail panel and the extra controls,
 * and calls loadWindow only after every box exists. After an approval, or after a return that was
 * done or refused, the frame's list action runs again.
 */
#include "ReviewWindow.h"

#include "AttachmentWindow.h"
#include "GridModel.h"
#include "VoucherDetailPanel.h"
#include "VoucherListFrame.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_review and m_launcher are declared before m_opener and m_frame, so both exist by the time the
// frame and the opener are built.
ReviewWindow::ReviewWindow(Database &db, const SessionUser &user, Prompter &prompter, Clock &clock,
                           const QString &programFolder, QWidget *parent)
    : QWidget(parent), m_review(db, user, prompter, clock),
      m_frame(new VoucherListFrame(FrameDesign::paymentReview(), FrameCaptions::paymentReview(),
                                   user, db, prompter, clock, this))
{
    setWindowTitle(FrameCaptions::paymentReview().windowCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    resize(m_frame->size());

    PaymentReview::setUpGrid(*m_frame->grid());
    m_frame->setPlugin(this);
    m_opener = std::make_unique<AttachmentWindowDialogOpener>(db, prompter, m_launcher,
                                                              programFolder, this);
    auto *panel = new VoucherDetailPanel(DetailVariant::PaymentReview, db, m_opener.get());
    m_frame->setDetailPanel(panel);
    buildReturnControls(panel);
    buildFilterBoxes();
    connect(m_frame->actionButton(), &QPushButton::clicked, this, &ReviewWindow::onApproveClicked);

    // All four filter boxes already exist here, since buildFilterBoxes ran above.
    m_frame->loadWindow();
    // The review's own initial values.
    m_unreviewed->setChecked(true);
    m_reviewed->setChecked(false);
    m_corporate->setChecked(true);
    m_personal->setChecked(true);
}

ReviewWindow::~ReviewWindow()
{
    // The frame calls back into this plug-in while it goes: detach first.
    m_frame->setPlugin(nullptr);
}

void ReviewWindow::buildFilterBoxes()
{
    // The review state boxes sit in the top bar after the date, the account
    // category boxes in the department pane beside its caption.
    QWidget *top = m_frame->topBar();
    // Centres a 345-high box in the top bar; for example, a bar height of 645 gives rowTop = 150.
    const int rowTop = (FrameDesign::paymentReview().topBarHeight - 345) / 2;
    m_unreviewed = new QCheckBox(QStringLiteral("未审核"), top);
    VoucherListFrame::place(m_unreviewed, 10000, rowTop, 1100, 345);
    m_reviewed = new QCheckBox(QStringLiteral("已审核"), top);
    VoucherListFrame::place(m_reviewed, 11160, rowTop, 1100, 345);

    QWidget *pane = m_frame->departmentPane();
    // The category boxes sit 390 above the locate row, clamped to the pane's top when locateTop is
    // under 390.
    const int paneRow = qMax(0, FrameDesign::paymentReview().locateTop - 390);
    m_corporate = new QCheckBox(QStringLiteral("对公账户"), pane);
    VoucherListFrame::place(m_corporate, 1800, paneRow, 1250, 345);
    m_personal = new QCheckBox(QStringLiteral("对私账户"), pane);
    // 1800 + 1250 = 3050, so the second box starts just after the first.
    VoucherListFrame::place(m_personal, 3060, paneRow, 1250, 345);
    // Changing the payee category makes the list shown a stale one.
    connect(m_corporate, &QCheckBox::clicked, this, &ReviewWindow::onAccountCategoryClicked);
    connect(m_personal, &QCheckBox::clicked, this, &ReviewWindow::onAccountCategoryClicked);
}

void ReviewWindow::buildReturnControls(VoucherDetailPanel *panel)
{
    QWidget *area = panel->additionsArea();
    auto *label = new QLabel(QStringLiteral("退回原因"), area);
    VoucherListFrame::place(label, 0, 90, 900, 345);
    m_reason = new QLineEdit(area);
    VoucherListFrame::place(m_reason, 900, 60, 6300, 400);
    m_return = new QPushButton(QStringLiteral("审核退回"), area);
    VoucherListFrame::place(m_return, 7400, 60, 1305, 400);
    // Every voucher shown starts with an empty reason.
    connect(panel, &VoucherDetailPanel::showingVoucher, m_reason, &QLineEdit::clear);
    connect(m_return, &QPushButton::clicked, this, &ReviewWindow::onReturnClicked);
}

ReviewFilter ReviewWindow::filter() const
{
    ReviewFilter f;
    f.departmentCode = m_frame->selectedDepartment().code;
    f.confirmedUntil = m_frame->startDate()->date();
    f.unreviewed = m_unreviewed->isChecked();
    f.reviewed = m_reviewed->isChecked();
    f.corporate = m_corporate->isChecked();
    f.personal = m_personal->isChecked();
    return f;
}

// Only the heading row is kept; the user must list again to see rows for the new category choice.
void ReviewWindow::onAccountCategoryClicked()
{
    GridModel *grid = m_frame->grid();
    grid->beginUpdate();
    grid->clearToHeading();
    grid->endUpdate();
}

bool ReviewWindow::validateList()
{
    switch (m_review.checkList(filter())) {
    case PaymentReview::ListCheck::Ok:
        return true;
    // No department: refused silently, with no message and no focus change.
    case PaymentReview::ListCheck::NoDepartment:
        return false;
    case PaymentReview::ListCheck::NoAccountCategory:
        // Focus goes to the personal box so the user can tick a category.
        m_personal->setFocus();
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

std::optional<ListError> ReviewWindow::runListQuery()
{
    // A returned error goes back to the frame, which shows it.
    return m_review.list(*m_frame->grid(), filter());
}

bool ReviewWindow::selectAllAccepts(const GridModel &grid, int row) const
{
    return PaymentReview::selectAllAccepts(grid, row);
}

MarkDecision ReviewWindow::markClicked(const GridModel &grid, int row)
{
    return m_review.markClicked(grid, row);
}

void ReviewWindow::beforeDetailOpens()
{
    m_reason->clear();
}

void ReviewWindow::onApproveClicked()
{
    // Nothing and Failed leave the list as it stands.
    if (m_review.approve(*m_frame->grid()) == PaymentReview::ApproveResult::Approved)
        m_frame->listButtonAction();
}

void ReviewWindow::onReturnClicked()
{
    VoucherDetailPanel *panel = m_frame->detailPanel();
    VoucherRef ref;
    // The voucher reference comes from what the panel remembered when it opened, not from the
    // grid's current row.
    ref.报销单ID = panel->shownVoucherId();
    ref.凭证编号 = panel->rememberedVoucherNumber();
    ref.报销单编号 = panel->rememberedVoucherCode();
    ref.报销单类型 = panel->rememberedBareType();
    // The reason is passed untrimmed; PaymentReview decides whether it is only blanks.
    switch (m_review.returnVoucher(ref, m_reason->text())) {
    case PaymentReview::ReturnResult::Cancelled:
    case PaymentReview::ReturnResult::Failed:
        return;
    case PaymentReview::ReturnResult::NeedReason:
        m_reason->setFocus();
        return;
    case PaymentReview::ReturnResult::Returned:
    case PaymentReview::ReturnResult::Refused:
        // Either way the list shown is out of date.
        panel->hide();
        m_frame->listButtonAction();
        return;
    }
}
