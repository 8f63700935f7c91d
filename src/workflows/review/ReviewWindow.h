#pragma once
// The payment review window ("报销支付清单审核"): the two-pane list frame with
// the review's filter boxes, its list and tick rule, "同意支付", and the
// detail panel's "退回原因" box with "审核退回". The decisions are
// PaymentReview's; this class holds the controls and wires them.
#include "AttachmentFiles.h"
#include "PaymentReview.h"
#include "VoucherListPlugin.h"

#include <QWidget>
#include <memory>

class AttachmentWindowOpener;
class QCheckBox;
class QLineEdit;
class QPushButton;
class VoucherDetailPanel;
class VoucherListFrame;

class ReviewWindow final : public QWidget, private VoucherListPlugin
{
    Q_OBJECT
public:
    ReviewWindow(Database &db, const SessionUser &user, Prompter &prompter, Clock &clock,
                 const QString &programFolder, QWidget *parent = nullptr);
    ~ReviewWindow() override;

    VoucherListFrame *frame() const { return m_frame; }
    QCheckBox *unreviewedBox() const { return m_unreviewed; }
    QCheckBox *reviewedBox() const { return m_reviewed; }
    QCheckBox *corporateBox() const { return m_corporate; }
    QCheckBox *personalBox() const { return m_personal; }
    QLineEdit *reasonBox() const { return m_reason; }
    QPushButton *returnButton() const { return m_return; }
    // The filter as the boxes stand now.
    ReviewFilter filter() const;

    // Button handlers.
    void onApproveClicked();
    void onReturnClicked();

private:
    // VoucherListPlugin
    bool validateList() override;
    std::optional<ListError> runListQuery() override;
    bool selectAllAccepts(const GridModel &grid, int row) const override;
    MarkDecision markClicked(const GridModel &grid, int row) override;
    int detailColumn() const override { return PaymentReview::ColDetail; }
    void beforeDetailOpens() override;

    void buildFilterBoxes();
    void buildReturnControls(VoucherDetailPanel *panel);
    void onAccountCategoryClicked();

    PaymentReview m_review;
    DesktopFileLauncher m_launcher;
    std::unique_ptr<AttachmentWindowOpener> m_opener;
    VoucherListFrame *m_frame;
    QCheckBox *m_unreviewed = nullptr;
    QCheckBox *m_reviewed = nullptr;
    QCheckBox *m_corporate = nullptr;
    QCheckBox *m_personal = nullptr;
    QLineEdit *m_reason = nullptr;
    QPushButton *m_return = nullptr;
};

// The window's name in the rest of the program.
using frm报销支付清单审核 = ReviewWindow;
