// The detail panel on a real SQLite file: header boxes, lines and totals,
// the default transfer memo, and what it hands to the attachment window.
#include "VoucherDetailPanel.h"
#include "ComponentsFixtures.h"
#include "GridModel.h"
#include "QtPrinters.h"
#include "TempDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh database holding the voucher fixture, plus a trigger that adds a row to
// memo_writes on every update of the memo column. Counting those rows shows how often the memo was
// written.
class DetailPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertVoucherFixture(t);
        // Counts every write of the memo: a second opening must add none.
        t.exec(QStringLiteral("CREATE TABLE memo_writes(n INTEGER)"));
        t.exec(
            QStringLiteral("CREATE TRIGGER memo_written AFTER UPDATE OF 银行转账备注 ON 报销单表 "
                           "BEGIN INSERT INTO memo_writes VALUES (1); END"));
        // The host is sized and shown, so the panel's visibility and its centring are checked
        // against a real widget.
        host.resize(1100, 700);
        host.show();
    }
    // Each call builds a new panel as a child of host, backed by the test database and the
    // recording opener. resetLines is called before it is returned.
    std::unique_ptr<VoucherDetailPanel> panel(DetailVariant v)
    {
        auto p = std::make_unique<VoucherDetailPanel>(v, t.db(), &opener, &host);
        p->resetLines();
        return p;
    }

    TempDatabase t;
    RecordingOpener opener;
    QWidget host;
};

TEST_F(DetailPanelTest, TwoLinesWithTaxes)
{
    auto p = panel(DetailVariant::ArrivalQuery);
    // Before any voucher is shown, the total already reads the zero form.
    EXPECT_EQ(p->totalLabel(0)->text(), QStringLiteral("总计：人民币（零圆）"));
    p->ShowVoucher(7);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->textBox(0)->text(), QStringLiteral("0101 财务部"));
    EXPECT_EQ(p->textBox(1)->text(), QStringLiteral("BX-7"));
    EXPECT_EQ(p->textBox(2)->text(), QStringLiteral("李秀英"));
    EXPECT_EQ(p->textBox(3)->text(), QStringLiteral("差旅费"));
    EXPECT_EQ(p->textBox(5)->text(), QStringLiteral("日常报销(合同付款)"));
    EXPECT_EQ(p->textBox(6)->text(), QStringLiteral("2026-11-20"));
    // Null bank: that part is left out.
    EXPECT_EQ(p->textBox(8)->text(),
              QStringLiteral("【收款人】示例商行，【银行账号】6222000011112222"));
    // Only the last line's taxable subject shows, and the last line has none.
    EXPECT_EQ(p->textBox(4)->text(), QString());
    // The ArrivalQuery variant has no memo box at index 9. PaymentReview below has one.
    EXPECT_EQ(p->textBox(9), nullptr);
    EXPECT_TRUE(p->textBox(0)->isReadOnly());

    GridModel &g = *p->lines();
    // Three rows: the heading row plus the voucher's two lines.
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(
        (QStringList{g.text(1, 0), g.text(1, 1), g.text(1, 2), g.text(1, 3), g.text(1, 4),
                     g.text(1, 5), g.text(1, 7)}),
        (QStringList{QStringLiteral("1"), QStringLiteral("高铁往返"), QStringLiteral("660202"),
                     QStringLiteral("差旅费"), QStringLiteral("100.00"), QStringLiteral("6.00"),
                     QStringLiteral("71")}));
    EXPECT_EQ(g.text(2, 4), QStringLiteral("50.50"));
    EXPECT_FALSE(g.picture(2, VoucherDetailPanel::AttachmentColumn).isNull());
    EXPECT_EQ(g.columnWidth(7), 0);
    // The amount total is 100.00 + 50.50 = 150.50 and the tax total is 6.00. The grand total adds
    // them: 150.50 + 6.00 = 156.50, shown both in words and in figures.
    EXPECT_EQ(p->totalLabel(1)->text(), QStringLiteral("￥150.50"));
    EXPECT_EQ(p->totalLabel(2)->text(), QStringLiteral("￥6.00"));
    EXPECT_EQ(p->totalLabel(0)->text(), QStringLiteral("总计：人民币（壹佰伍拾陆圆伍角） 156.50"));
    // Centred in the host.
    EXPECT_EQ(p->geometry().center().x(), host.rect().center().x());
    // Showing a voucher in this variant writes no memo.
    EXPECT_EQ(t.count(QStringLiteral("memo_writes")), 0);

    // An unknown voucher after this one: the old lines and sums would
    // otherwise stay under the emptied header.
    p->ShowVoucher(999);
    EXPECT_EQ(p->textBox(1)->text(), QString());
    EXPECT_EQ(g.rows(), 1);
    // With no voucher the amount total reads "￥0" without decimals, while a voucher with no lines
    // shows "￥0.00" in the next test.
    EXPECT_EQ(p->totalLabel(1)->text(), QStringLiteral("￥0"));
    EXPECT_EQ(p->totalLabel(0)->text(), QStringLiteral("总计：人民币（零圆）"));
}

TEST_F(DetailPanelTest, LastLineSubjectAndVoucherWithoutLines)
{
    // Giving the last line, 72, a taxable subject makes box 4 show that subject's code and name.
    t.exec(QStringLiteral("UPDATE 报销单明细 SET 应税科目 = '22210101' WHERE ID = 72"));
    auto p = panel(DetailVariant::TransferStatus);
    p->ShowVoucher(7);
    EXPECT_EQ(p->textBox(4)->text(), QStringLiteral("22210101 进项税额"));
    // The TransferStatus variant keeps the voucher number and the type without the "日常报销(…)"
    // wrapper seen in box 5.
    EXPECT_EQ(p->rememberedVoucherNumber(), QStringLiteral("JZ-7"));
    EXPECT_EQ(p->rememberedBareType(), QStringLiteral("合同付款"));

    // With every line deleted only the heading row remains. The sums show 0.00, and the amount in
    // words is empty.
    t.exec(QStringLiteral("DELETE FROM 报销单明细"));
    p->ShowVoucher(7);
    EXPECT_EQ(p->lines()->rows(), 1);
    EXPECT_EQ(p->textBox(4)->text(), QString());
    EXPECT_EQ(p->totalLabel(1)->text(), QStringLiteral("￥0.00"));
    EXPECT_EQ(p->totalLabel(2)->text(), QStringLiteral("￥0.00"));
    EXPECT_EQ(p->totalLabel(0)->text(), QStringLiteral("总计：人民币（） 0.00"));

    // No such voucher: visible and empty.
    p->ShowVoucher(999);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->textBox(1)->text(), QString());
}

TEST_F(DetailPanelTest, DefaultMemoWrittenOnce)
{
    auto p = panel(DetailVariant::PaymentReview);
    int shown = 0;
    QObject::connect(p.get(), &VoucherDetailPanel::showingVoucher, [&shown](int) { ++shown; });
    p->ShowVoucher(7);
    EXPECT_EQ(p->textBox(9)->text(), QStringLiteral("高铁往返"));
    EXPECT_EQ(
        t.scalar(QStringLiteral("SELECT 银行转账备注 FROM 报销单表 WHERE 报销单ID = 7")).toString(),
        QStringLiteral("高铁往返"));
    // The second opening reads the stored memo back. The trigger count stays at one write, while
    // the signal fires on each call.
    p->ShowVoucher(7);
    EXPECT_EQ(p->textBox(9)->text(), QStringLiteral("高铁往返"));
    EXPECT_EQ(t.count(QStringLiteral("memo_writes")), 1);
    EXPECT_EQ(shown, 2);

    // A memo with a quote is stored unchanged.
    t.exec(QStringLiteral("UPDATE 报销单表 SET 银行转账备注 = NULL"));
    t.exec(QStringLiteral("UPDATE 报销单明细 SET 摘要 = 'O''Brien 差旅' WHERE ID = 71"));
    panel(DetailVariant::PaymentUpload)->ShowVoucher(7);
    // The single quote in the summary reaches the table unchanged.
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT 银行转账备注 FROM 报销单表")).toString(),
              QStringLiteral("O'Brien 差旅"));
}

TEST_F(DetailPanelTest, OrdinaryVoucherOpensTheLinesAttachments)
{
    auto p = panel(DetailVariant::ArrivalQuery);
    // The voucher id in the request comes from this source.
    p->setVoucherIdSource([] { return 7; });
    p->ShowVoucher(7);
    // For an ordinary voucher the request carries the clicked line's id, the mode and the voucher
    // id, and allocation is false.
    p->OpenLineAttachments(QStringLiteral("72"));
    ASSERT_EQ(opener.requests.size(), 1);
    EXPECT_EQ(opener.requests.at(0).mode, QStringLiteral("审核"));
    EXPECT_EQ(opener.requests.at(0).lineId, QStringLiteral("72"));
    EXPECT_EQ(opener.requests.at(0).voucherId, 7);
    EXPECT_FALSE(opener.requests.at(0).allocation);
}

// name becomes the test suffix, method is stored as the allocation method, and heading and ratios
// are what that method must produce.
struct AllocationCase
{
    const char *name;
    const char16_t *method;
    QString heading;
    QStringList ratios;
};

class AllocationTest : public DetailPanelTest, public ::testing::WithParamInterface<AllocationCase>
{
};

TEST_P(AllocationTest, AllocationVoucherHandsOverItsAllocation)
{
    const AllocationCase &c = GetParam();
    // Setting the type to allocation makes opening any line hand over the allocation instead.
    t.exec(QStringLiteral("UPDATE 报销单表 SET 报销类型 = '费用分摊', 报销单类型 = NULL"));
    t.exec(
        QStringLiteral("INSERT INTO 分摊单表(分摊单编号, 报销单ID, 分摊方式, 分摊说明, 分摊摘要) "
                       "VALUES ('FT-7', 7, ?, '按面积', NULL)"),
        {QString::fromUtf16(c.method)});
    t.exec(QStringLiteral(
        "INSERT INTO 分摊单明细表(分摊单编号, 部门编号, 分摊比例, 分摊金额, 分摊税额) VALUES "
        "('FT-7', '01', 30, 45.15, NULL), ('FT-7', '0101', 70, 105.35, 6)"));
    t.exec(QStringLiteral(
        "INSERT INTO 分摊单表附件(ID, 报销单ID, 附件类型, 附件文件名, 上传日期, 上传人) "
        "VALUES (5, 7, '其他', '分摊表.pdf', '2026-11-21 16:00:00', '吴静')"));
    auto p = panel(DetailVariant::ArrivalQuery);
    p->ShowVoucher(7);
    p->OpenLineAttachments(QStringLiteral("71"));
    ASSERT_EQ(opener.requests.size(), 1);
    const AttachmentRequest &r = opener.requests.at(0);
    EXPECT_TRUE(r.allocation);
    // The line id becomes "0", whichever line was clicked.
    EXPECT_EQ(r.lineId, QStringLiteral("0"));
    const AllocationView &a = r.allocationView;
    EXPECT_EQ(a.description, QStringLiteral("按面积"));
    // The NULL summary comes back as an empty string.
    EXPECT_EQ(a.summary, QString());
    EXPECT_EQ(a.ratioHeading, c.heading);
    ASSERT_EQ(a.rows.size(), 2);
    EXPECT_EQ(a.rows.at(0),
              (QStringList{QStringLiteral("1"), QStringLiteral("01 总部"), c.ratios.at(0),
                           QStringLiteral("45.15"), QStringLiteral("0.00")}));
    EXPECT_EQ(a.rows.at(1).at(2), c.ratios.at(1));
    ASSERT_EQ(a.attachments.size(), 1);
    EXPECT_EQ(a.attachments.at(0).fileName, QStringLiteral("分摊表.pdf"));
    // The upload time is cut to its date, and the id is passed as text.
    EXPECT_EQ(a.attachments.at(0).uploaded, QStringLiteral("2026-11-21"));
    EXPECT_EQ(a.attachments.at(0).id, QStringLiteral("5"));
}

// The fourth argument names each instance after its name field, for example
// AllocationTest.AllocationVoucherHandsOverItsAllocation/ByQuantity.
INSTANTIATE_TEST_SUITE_P(
    Methods, AllocationTest,
    ::testing::Values(AllocationCase{"ByQuantity",
                                     u"按数量分摊",
                                     QStringLiteral("分摊数量"),
                                     {QStringLiteral("30"), QStringLiteral("70")}},
                      AllocationCase{"ByPercentage",
                                     u"按比例分摊",
                                     QStringLiteral("分摊比例"),
                                     {QStringLiteral("30%"), QStringLiteral("70%")}}),
    [](const auto &row) { return std::string(row.param.name); });

// An allocation voucher with no allocation rows still opens in allocation mode. hasRows is false,
// and the heading falls back to the percentage one.
TEST_F(DetailPanelTest, AllocationVoucherWithoutAllocationRows)
{
    t.exec(QStringLiteral("UPDATE 报销单表 SET 报销类型 = '费用分摊'"));
    auto p = panel(DetailVariant::PaymentUpload);
    p->ShowVoucher(7);
    p->OpenLineAttachments(QStringLiteral("71"));
    ASSERT_EQ(opener.requests.size(), 1);
    EXPECT_TRUE(opener.requests.at(0).allocation);
    EXPECT_FALSE(opener.requests.at(0).allocationView.hasRows);
    EXPECT_EQ(opener.requests.at(0).allocationView.ratioHeading, QStringLiteral("分摊比例"));
}

} // namespace
