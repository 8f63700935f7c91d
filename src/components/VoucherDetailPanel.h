#pragma once
// The voucher detail panel: one reimbursement voucher shown as a printed form
// over its workflow window (header, detail lines with an attachment icon,
// totals and the grand total in Chinese capitals). A click in the "附件"
// column of a line opens the attachment window through the opener handed in.
#include "VoucherDetail.h"

#include <QFrame>
#include <array>
#include <functional>

class Database;
class GridModel;
class GridView;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The four windows that host the panel differ in the transfer memo box and in
// what the panel remembers for their own actions.
enum class DetailVariant { PaymentReview, PaymentUpload, TransferStatus, ArrivalQuery };

class VoucherDetailPanel : public QFrame
{
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int DesignWidth = 13935;
    static constexpr int DesignHeight = 8190;
    static constexpr int AttachmentColumn = 6;

    VoucherDetailPanel(DetailVariant variant, Database &db, AttachmentWindowOpener *opener,
                       QWidget *parent = nullptr);
    ~VoucherDetailPanel() override;

    // Where OpenLineAttachments takes the voucher ID from: the last column of
    // the selected row of the hosting window's list. Without it, the voucher shown.
    void setVoucherIdSource(std::function<int()> source) { m_voucherIdSource = std::move(source); }
    void setOpener(AttachmentWindowOpener *opener) { m_opener = opener; }

    // Clears, centres and shows the panel, then fills it with voucher `id`.
    // Review and upload windows: an empty transfer memo gets the first line's
    // summary, stored at once.
    void ShowVoucher(int id);
    // Opens the attachment window for detail line `lineId` (or, for an
    // allocation voucher, for the allocation) and waits until it is closed.
    void OpenLineAttachments(const QString &lineId);
    // The lines grid back to its heading row, headings centred, ID column hidden.
    void resetLines();

    DetailVariant variant() const { return m_variant; }
    bool hasTransferMemo() const;
    bool remembersVoucher() const;

    // Text boxes 0 … 9; box 9 is null in the windows without transfer memo.
    QLineEdit *textBox(int i) const { return m_boxes.at(size_t(i)); }
    GridModel *lines() const { return m_lines; }
    GridView *linesView() const { return m_linesView; }
    // 0: grand total, 1: amount sum, 2: tax sum.
    QLabel *totalLabel(int i) const { return m_totals.at(size_t(i)); }
    QPushButton *closeButton() const { return m_close; }
    QToolButton *closeIcon() const { return m_closeIcon; }
    // The strip at the bottom where a window adds its own controls (the
    // review window's reason box and return button, the transfer status
    // window's action button); 9000 × 500 twips, left of "关闭".
    QWidget *additionsArea() const { return m_additions; }

    // Remembered from the voucher shown (review and transfer status windows:
    // number, ID and bare type; review and upload windows: the memo as read).
    int shownVoucherId() const { return m_shownId; }
    QString rememberedVoucherNumber() const { return m_detail.voucherNumber; }
    QString rememberedVoucherCode() const { return m_detail.voucherCode; }
    QString rememberedBareType() const { return m_detail.bareType; }
    QString transferMemoAsRead() const { return m_detail.transferMemo; }

Q_SIGNALS:
    // ShowVoucher has begun for `id` (the review window empties its reason box).
    void showingVoucher(int id);

private:
    void onLinesClicked(int row, int col);

    DetailVariant m_variant;
    Database &m_db;
    AttachmentWindowOpener *m_opener;
    std::function<int()> m_voucherIdSource;
    std::array<QLineEdit *, 10> m_boxes{};
    std::array<QLabel *, 3> m_totals{};
    GridModel *m_lines;
    GridView *m_linesView;
    QPushButton *m_close;
    QToolButton *m_closeIcon;
    QWidget *m_additions;
    VoucherDetail m_detail;
    int m_shownId = 0;
};
