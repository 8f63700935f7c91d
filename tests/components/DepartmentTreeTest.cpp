// The department tree: which open departments the query returns, the node
// order and keys, the guards against duplicate keys and cycles of parent
// links, and the locate button's search over the node texts.
#include "DepartmentTree.h"
#include "Database.h"
#include "QtPrinters.h"
#include "SessionUser.h"
#include "TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// One organisation with every shape the tree must survive.
void fillDepartments(TempDatabase &t)
{
    const QString closed = QStringLiteral("2025-06-30 00:00:00");
    struct Dept
    {
        const char16_t *code;
        const char16_t *name;
        bool closed;
    };
    const Dept depts[] = {
        {u"01", u"总部", false},     {u"0101", u"财务\r\n部", false},
        {u"0102", u"工程部", true},  {u"010201", u"维修班", false},
        {u"02", u"物业一部", false}, {u"0201", u"客服中心", false},
        {u"03", u"共享中心", false}, {u"05", u"甲部", false},
        {u"06", u"乙部", false},     {u"07", u"丙部", false},
    };
    for (const Dept &d : depts)
        t.exec(
            QStringLiteral(
                "INSERT INTO 职能部门new(职能部门编号, 职能部门名称, 终止日期) VALUES (?, ?, ?)"),
            {QString::fromUtf16(d.code), QString::fromUtf16(d.name),
             d.closed ? QVariant(closed) : QVariant()});
    struct Link
    {
        const char16_t *code;
        const char16_t *parent;
        bool closed;
    };
    const Link links[] = {
        {u"0101", u"01", false}, {u"0102", u"01", false}, {u"010201", u"0102", false},
        {u"0201", u"02", true}, // the only link is closed: the department is dropped
        {u"03", u"01", false},   {u"03", u"02", false}, // two open links: one code twice
        {u"05", u"06", false},   {u"06", u"05", false}, // a cycle
        {u"07", u"07", false},                          // its own parent
    };
    for (const Link &l : links)
        t.exec(
            QStringLiteral(
                "INSERT INTO 上级部门new(职能部门编号, 上级部门编号, 终止日期) VALUES (?, ?, ?)"),
            {QString::fromUtf16(l.code), QString::fromUtf16(l.parent),
             l.closed ? QVariant(closed) : QVariant()});
}

QStringList describe(const QList<DepartmentNode> &nodes)
{
    QStringList out;
    for (const DepartmentNode &n : nodes)
        out << n.key + u'<' + n.parentKey + u'|' + n.text + u'|' + QString::number(n.image);
    return out;
}

struct TreeCase
{
    const char *name;
    bool specialReview;
    const char16_t *ownDepartment;
    QStringList expected; // key<parent key|text|image, in tree order
};

class DepartmentTreeTest : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P(DepartmentTreeTest, BuildsTheNodesInTreeOrder)
{
    const TreeCase &c = GetParam();
    TempDatabase t;
    fillDepartments(t);
    SessionUser user;
    user.职能部门编号 = QString::fromUtf16(c.ownDepartment);
    user.specialReview = c.specialReview;
    QString error;
    const QList<DepartmentRecord> records = LoadDepartmentRecords(t.db(), user, &error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(describe(BuildDepartmentNodes(records, c.specialReview)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Organisation, DepartmentTreeTest,
    ::testing::Values(
        // 01 on top with 03 (first of its two links) and 0101 beneath, shorter
        // codes first; 0201 (closed link), 0102 (closed) and 010201 (closed
        // parent) are missing; the cycle 05/06 and 07 have no top-level node;
        // 03's second link adds no second node with the same key.
        TreeCase{"SpecialReview",
                 true,
                 u"0101",
                 {QStringLiteral("01$<|01 总部|0"), QStringLiteral("03$<01$|03 共享中心|1"),
                  QStringLiteral("0101$<01$|0101 财务部|1"), QStringLiteral("02$<|02 物业一部|0")}},
        // Without the right: the own department only, even with sub-departments.
        TreeCase{"OwnDepartmentOnly", false, u"01", {QStringLiteral("01$<|01 总部|0")}},
        // The own department with two open parent links comes back twice: one node.
        TreeCase{"OwnDepartmentTwice", false, u"03", {QStringLiteral("03$<|03 共享中心|0")}},
        // Its own parent: one node, and the load ends.
        TreeCase{"OwnParent", false, u"07", {QStringLiteral("07$<|07 丙部|0")}},
        // A closed department is not listed at all.
        TreeCase{"OwnDepartmentClosed", false, u"0102", {}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(DepartmentNodes, CycleUnderATopLevelDepartmentEnds)
{
    // A cycle reachable from a top-level node would recurse for ever without
    // the key guard.
    const QList<DepartmentRecord> records = {
        {QStringLiteral("1"), QStringLiteral("甲"), QString()},
        {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("1")},
        {QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("3")},
        {QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("2")},
    };
    EXPECT_EQ(describe(BuildDepartmentNodes(records, true)),
              (QStringList{QStringLiteral("1$<|1 甲|0"), QStringLiteral("2$<1$|2 乙|1"),
                           QStringLiteral("3$<2$|3 丙|1")}));
}

// The locate button over four nodes, two of which contain "物业".
const QStringList kNodes = {QStringLiteral("01 总部"), QStringLiteral("0101 物业一部"),
                            QStringLiteral("0102 物业二部"), QStringLiteral("02 工程部")};

TEST(DepartmentLocator, TwoMatchesPressedThreeTimes)
{
    DepartmentLocator locator;
    auto r = locator.locate(kNodes, QStringLiteral("  物业 "));
    EXPECT_EQ(r.outcome, DepartmentLocator::Outcome::Found);
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(locator.caption(), QStringLiteral("下一个"));
    r = locator.locate(kNodes, QStringLiteral("  物业 "));
    EXPECT_EQ(r.outcome, DepartmentLocator::Outcome::Found);
    EXPECT_EQ(r.index, 3);
    r = locator.locate(kNodes, QStringLiteral("  物业 "));
    EXPECT_EQ(r.outcome, DepartmentLocator::Outcome::Finished);
    EXPECT_EQ(r.matches, (QList<int>{2, 3}));
    EXPECT_EQ(r.deselect, 3);
    EXPECT_EQ(locator.caption(), QStringLiteral("查询"));
    EXPECT_EQ(locator.position(), 0);
    // A fourth press starts from the first node again.
    r = locator.locate(kNodes, QStringLiteral("物业"));
    EXPECT_EQ(r.index, 2);
}

TEST(DepartmentLocator, NoMatchAndBlankText)
{
    DepartmentLocator locator;
    EXPECT_EQ(locator.locate(kNodes, QStringLiteral("仓库")).outcome,
              DepartmentLocator::Outcome::NoMatch);
    EXPECT_EQ(locator.caption(), QStringLiteral("查询"));
    EXPECT_EQ(locator.locate(kNodes, QStringLiteral("   ")).outcome,
              DepartmentLocator::Outcome::NeedText);
    // Case and code count: "0102" is found in the code part of the text.
    const auto r = locator.locate(kNodes, QStringLiteral("0102"));
    EXPECT_EQ(r.index, 3);
    // After a match, the click in the box starts the search over.
    locator.reset();
    EXPECT_EQ(locator.caption(), QStringLiteral("查询"));
    EXPECT_EQ(locator.position(), 0);
}

} // namespace
