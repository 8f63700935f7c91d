// The list grid stores its cells compactly and fits its columns with a cheap
// bound first; neither may change what a list shows. These tests hold both
// against the plain ways: every cell read back as written, and every column
// exactly as wide as shaping each text would make it.
#include "GridModel.h"
#include "PaymentRecords.h"
#include "TempDatabase.h"
#include "TextWidthBound.h"
#include "Twips.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QFont listFont()
{
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"));
    return QFont(QStringLiteral("微软雅黑"), 9);
}

// Texts as the lists hold them: every text column of the demo company, and
// made-up ones of the same kinds (names, numbers, dates, amounts, addresses,
// long memos), with Latin pairs that kern wider and characters that only
// shaping can measure.
QStringList realisticTexts()
{
    QStringList texts;
    TempDatabase demo(TempDatabase::DemoData);
    const char *const queries[] = {
        "SELECT * FROM 报销单表", "SELECT * FROM 报销支付确认清单", "SELECT * FROM 报销银行账户表",
        "SELECT * FROM 职能部门new", "SELECT * FROM 员工档案", "SELECT * FROM 报销单明细"};
    for (const char *q : queries) {
        const DbRows rows = demo.db().query(QString::fromUtf8(q));
        EXPECT_TRUE(rows.ok()) << q;
        for (const QSqlRecord &r : rows.rows)
            for (int c = 0; c < r.count(); ++c)
                if (!r.isNull(c) && r.value(c).typeId() != QMetaType::QByteArray)
                    texts << r.value(c).toString();
    }
    const QStringList family{QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("欧阳"),
                             QStringLiteral("李")};
    const QStringList given{QStringLiteral("丽华"), QStringLiteral("伟"), QStringLiteral("晓燕"),
                            QStringLiteral("建军")};
    QRandomGenerator random(20261213);
    for (int i = 0; i < 400; ++i) {
        const QString n = QString::number(random.bounded(1, 999999));
        texts << family.at(i % 4) + given.at((i / 4) % 4) << QStringLiteral("记-") + n
              << QStringLiteral("6217%1").arg(random.bounded(100000000), 15, 10, QLatin1Char('0'))
              << QStringLiteral("%1.%2").arg(random.bounded(1000000)).arg(i % 100, 2, 10, QLatin1Char('0'))
              << QStringLiteral("2026-%1-%2 成功").arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
              << QStringLiteral("示例市西湖区文三路%1号（B座）").arg(n)
              << QStringLiteral("E0000123_%1 B001 交易成功").arg(n) << QString::number(i + 1);
    }
    texts << QStringLiteral("√") << QStringLiteral("详细") << QStringLiteral("对私")
          << QStringLiteral("翠湖花园上月绿化养护费，含草坪修剪、补植及病虫害防治，合同编号 HT-2026-0087（第2期）")
          << QStringLiteral("(j) f) fV /j \\j [j] {j} gj") << QStringLiteral("Office fee f/T")
          << QStringLiteral("tab\there") << QStringLiteral("e\u0301cole") << QStringLiteral("𠀀𠀁")
          << QStringLiteral("עברית") << QStringLiteral("ไทย") << QStringLiteral("  ")
          << QStringLiteral("a") << QString();
    return texts;
}

TEST(ColumnFit, WidthsEqualExactShapingOverRealisticTexts)
{
    const QStringList texts = realisticTexts();
    ASSERT_GT(texts.size(), 3000);
    const QFont font = listFont();

    // The bound never falls below the exact width (before rounding nothing
    // could then be skipped wrongly).
    const TextWidthBound bound(font);
    // And it is tight for the texts lists are made of (numbers, dates,
    // Chinese): otherwise every row would be shaped again.
    const QRegularExpression numbersAndChinese(
        QStringLiteral("^[0-9.:/,_ +()#%*\\-\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff01}-\\x{ff60}]+$"));
    int plain = 0, tight = 0;
    for (const QString &t : texts) {
        const auto b = bound.upperBound(t);
        if (b) {
            EXPECT_GE(qRound(*b), bound.exactWidth(t)) << t.toStdString();
        }
        if (numbersAndChinese.match(t).hasMatch()) {
            ++plain;
            tight += b && qRound(*b) == bound.exactWidth(t);
        }
    }
    EXPECT_GT(plain, 1000);
    EXPECT_GE(tight, plain * 9 / 10);

    // Columns of different texts in different orders: ascending length (every
    // row widens), descending (almost nothing is shaped), and as they come.
    const int cols = 3, margin = 90;
    GridModel grid(cols);
    grid.setFont(font);
    QList<int> expected(cols, GridModel::DefaultColumnWidth);
    QStringList ascending = texts;
    std::sort(ascending.begin(), ascending.end(),
              [](const QString &a, const QString &b) { return a.size() < b.size(); });
    grid.beginUpdate();
    for (int i = 0; i < texts.size(); ++i) {
        const int r = grid.addRow();
        const QString row[cols] = {texts.at(i), ascending.at(i), ascending.at(texts.size() - 1 - i)};
        for (int c = 0; c < cols; ++c) {
            grid.setText(r, c, row[c]);
            expected[c] = qMax(expected.at(c),
                               twips::fromPx(QFontMetrics(font).horizontalAdvance(row[c])) + margin);
        }
        grid.fitColumnsToRow(r, cols - 1, margin);
        for (int c = 0; c < cols; ++c)
            ASSERT_EQ(grid.columnWidth(c), expected.at(c))
                << "row " << r << " column " << c << " " << row[c].toStdString();
    }
    grid.endUpdate();
}

TEST(ColumnFit, LeavesLaterColumnsAndNeverShrinks)
{
    GridModel grid(3);
    grid.setFont(listFont());
    grid.setColumnWidth(0, 5000);
    grid.setColumnWidth(2, 0); // a hidden identifier column
    const int r = grid.addRow();
    grid.setText(r, 0, QStringLiteral("1"));
    grid.setText(r, 1, QStringLiteral("示例市经济开发区工业大道36号"));
    grid.setText(r, 2, QStringLiteral("翠湖花园上月绿化养护费"));
    grid.fitColumnsToRow(r, 1);
    EXPECT_EQ(grid.columnWidth(0), 5000);
    EXPECT_EQ(grid.columnWidth(1), grid.textWidth(grid.text(r, 1)) + 90);
    EXPECT_EQ(grid.columnWidth(2), 0);
}

// The demo company's payments listed in the upload list's columns both ways:
// whole rows with local date-times, every text shaped (as lists were filled),
// and the streamed read of the named columns with days from the stored text
// and the bounded fit. Same rows in the same order, same texts, colours and
// widths.
TEST(ColumnFit, DemoListIsTheSameBothWays)
{
    TempDatabase demo(TempDatabase::DemoData);
    const PaymentQuery query =
        PaymentQuery(demo.db().dialect())
            .accountCategories(true, true)
            .orderBy(QStringLiteral("报销银行账户表.账户类别, 报销支付确认清单.审核日期, 报销单表.凭证编号"));
    const QFont font = listFont();
    const int cols = 20, fitted = 15, margin = 90;
    const QColor blue(0, 0, 255);
    auto row = [](const QStringList &texts, GridModel &g, const QColor &color) {
        const int n = g.addRow();
        g.setText(n, 0, QString::number(n));
        for (int c = 0; c < texts.size(); ++c)
            g.setText(n, c + 2, texts.at(c));
        g.setText(n, 14, QStringLiteral("详细"));
        g.setTextColor(n, 14, color);
        return n;
    };

    GridModel before(cols), after(cols);
    for (GridModel *g : {&before, &after})
        g->setFont(font);
    before.beginUpdate();
    const QList<PaymentRow> whole = query.rows(demo.db());
    ASSERT_GT(whole.size(), 10);
    for (const PaymentRow &p : whole) {
        auto day = [](const QDateTime &d) {
            return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        };
        const QString state = p.上传银行日期.isValid()
                                  ? day(p.上传银行日期) + (p.上传银行成功 ? QStringLiteral("成功")
                                                                          : QStringLiteral("失败"))
                                  : QString();
        const int n = row({p.账户类别, p.凭证编号, p.对方单位名称, p.对方银行, p.对方帐号, p.联行号,
                           p.开户人地址, p.金额.toText(), day(p.审核日期), p.审核人, state,
                           (p.报文返回码 + u' ' + p.报文接收结果).trimmed()},
                          before, blue);
        before.setText(n, 19, QString::number(p.报销单ID));
        for (int c = 0; c < fitted; ++c)
            before.setColumnWidth(c, qMax(before.columnWidth(c),
                                          before.textWidth(before.text(n, c)) + margin));
    }
    before.endUpdate();

    after.beginUpdate();
    const QStringList columns{QStringLiteral("账户类别"), QStringLiteral("凭证编号"),
                              QStringLiteral("对方单位名称"), QStringLiteral("对方银行"),
                              QStringLiteral("对方帐号"), QStringLiteral("联行号"),
                              QStringLiteral("开户人地址"), QStringLiteral("金额"),
                              QStringLiteral("审核日期"), QStringLiteral("审核人"),
                              QStringLiteral("上传银行日期"), QStringLiteral("上传银行成功"),
                              QStringLiteral("报文返回码"), QStringLiteral("报文接收结果"),
                              QStringLiteral("报销单ID")};
    const DbStatus s = query.forEachRow(demo.db(), columns, [&](const PaymentFields &f) {
        const QString state =
            f.isNull(10) ? QString()
                         : f.day(10) + (f.flag(11) ? QStringLiteral("成功") : QStringLiteral("失败"));
        const int n = row({f.text(0), f.text(1), f.text(2), f.text(3), f.text(4), f.text(5),
                           f.text(6), f.amount(7).toText(), f.day(8), f.text(9), state,
                           (f.text(12) + u' ' + f.text(13)).trimmed()},
                          after, blue);
        after.setText(n, 19, QString::number(f.integer(14)));
        after.fitColumnsToRow(n, fitted - 1, margin);
    });
    after.endUpdate();
    ASSERT_TRUE(s.ok()) << s.error.value_or(QString()).toStdString();

    ASSERT_EQ(after.rows(), before.rows());
    for (int c = 0; c < cols; ++c)
        EXPECT_EQ(after.columnWidth(c), before.columnWidth(c)) << "column " << c;
    for (int r = 1; r < before.rows(); ++r)
        for (int c = 0; c < cols; ++c) {
            EXPECT_EQ(after.text(r, c), before.text(r, c)) << r << "," << c;
            EXPECT_EQ(after.textColor(r, c), before.textColor(r, c)) << r << "," << c;
        }
}

// The plain storage the grid's cells are held against: one record per cell.
struct PlainCell
{
    QString text;
    QColor color;
    std::optional<Qt::Alignment> alignment;
    QImage picture;
    QVariant data;
};

TEST(GridStorage, ReadsBackEveryCellAsThePlainStorageWould)
{
    // A random mix of what lists do: rows filled column by column, marks and
    // colours set on earlier rows, the grid cut back, columns added and removed.
    QRandomGenerator random(7);
    GridModel grid(4);
    QList<QList<PlainCell>> plain(1, QList<PlainCell>(4));
    int cols = 4;
    const QColor colors[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 0, 0), QColor()};
    const QStringList words{QStringLiteral("√"), QString(), QStringLiteral("详细"),
                            QStringLiteral("2026-11-21成功"), QStringLiteral("示例市绿源园林绿化有限公司"),
                            QStringLiteral("B001 交易成功"), QStringLiteral("12800.00")};
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    auto check = [&](int step) {
        ASSERT_EQ(grid.rows(), plain.size()) << step;
        ASSERT_EQ(grid.cols(), cols) << step;
        for (int r = 0; r < grid.rows(); ++r) {
            for (int c = 0; c < cols; ++c) {
                const PlainCell &p = plain.at(r).at(c);
                ASSERT_EQ(grid.text(r, c), p.text) << step << " " << r << "," << c;
                ASSERT_EQ(grid.textColor(r, c), p.color.isValid() ? p.color : QColor(0, 0, 0))
                    << step << " " << r << "," << c;
                ASSERT_EQ(grid.alignment(r, c),
                          p.alignment.value_or(Qt::AlignLeft | Qt::AlignVCenter));
                ASSERT_EQ(grid.picture(r, c), p.picture);
                ASSERT_EQ(grid.cellData(r, c), p.data);
            }
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const int op = random.bounded(100);
        const int r = random.bounded(int(plain.size()));
        const int c = cols ? random.bounded(cols) : 0;
        if (op < 30) {
            const int n = grid.addRow();
            plain.append(QList<PlainCell>(cols));
            for (int k = 0; k < cols; ++k) {
                const QString w = words.at(random.bounded(int(words.size())));
                grid.setText(n, k, w);
                plain[n][k].text = w;
            }
        } else if (op < 55 && cols) {
            const QString w = words.at(random.bounded(int(words.size()))) + QString::number(step);
            grid.setText(r, c, w);
            plain[r][c].text = w;
        } else if (op < 75 && cols) {
            const QColor color = colors[random.bounded(4)];
            grid.setTextColor(r, c, color);
            plain[r][c].color = color;
        } else if (op < 80 && cols) {
            grid.setCellAlignment(r, c, Qt::AlignRight);
            plain[r][c].alignment = Qt::AlignRight | Qt::AlignVCenter;
        } else if (op < 84 && cols) {
            grid.setPicture(r, c, picture);
            plain[r][c].picture = picture;
            grid.setCellData(r, c, step);
            plain[r][c].data = step;
        } else if (op < 90) {
            const int n = 1 + random.bounded(int(plain.size()));
            grid.setRows(n);
            plain.resize(n, QList<PlainCell>(cols));
        } else if (op < 93) {
            cols = random.bounded(2, 7);
            grid.setCols(cols);
            for (auto &row : plain)
                row.resize(cols);
        } else if (op < 96) {
            grid.beginUpdate();
            grid.endUpdate();
        }
        check(step);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
