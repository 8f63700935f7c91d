#include "SessionUser.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(CommandLine, TakesTheFirstTenFieldsUnchanged)
{
    const QString ten = QStringLiteral("1001, 张 三 ,01,财务部,G01,出纳,D1,职能,P1,财务类");
    auto u = parseCommandLine(ten + QStringLiteral(",extra,more"));
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->工号, QStringLiteral("1001"));
    EXPECT_EQ(u->姓名, QStringLiteral(" 张 三 ")); // blanks kept, never trimmed
    EXPECT_EQ(u->岗位类别名称, QStringLiteral("财务类")); // the eleventh field is ignored
    EXPECT_EQ(u->fields().size(), 10);
    EXPECT_FALSE(u->specialReview);
    EXPECT_EQ(u->uploader(), QStringLiteral("1001  张 三 "));
}

TEST(CommandLine, EmptyOrShortIsTreatedAsEmpty)
{
    EXPECT_FALSE(parseCommandLine(QString()).has_value());
    EXPECT_FALSE(parseCommandLine(QStringLiteral("1001,张三,01")).has_value());
    EXPECT_FALSE(parseCommandLine(QStringLiteral("a,b,c,d,e,f,g,h,i")).has_value());
    // Ten empty fields are ten fields.
    EXPECT_TRUE(parseCommandLine(QStringLiteral(",,,,,,,,,")).has_value());
}

TEST(CommandLine, ArgumentsSplitByTheShellAreJoinedBack)
{
    // A caller that did not quote a value with a blank hands it over in pieces.
    const QString text = commandLineText({QStringLiteral("1001,张"),
                                          QStringLiteral("三,01,财务部,G01,出纳,D1,职能,P1,财务类")});
    auto u = parseCommandLine(text);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->姓名, QStringLiteral("张 三"));
}
