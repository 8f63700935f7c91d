#include "AmountInCapitals.h"

#include <gtest/gtest.h>

TEST(AmountInCapitals, WritesVoucherCapitals)
{
    struct Row { const char *in; const char *out; };
    const Row rows[] = {
        {"0.00", ""},
        {"0.05", "伍分"},
        {"0.50", "伍角"},
        {"1.00", "壹圆整"},
        {"10.00", "壹拾圆整"},
        {"100.50", "壹佰圆伍角"},
        {"100.05", "壹佰圆零伍分"},
        {"1005.00", "壹仟零伍圆整"},
        {"10010.00", "壹万零壹拾圆整"},
        {"30000.07", "叁万圆零柒分"},
        {"1000001.00", "壹佰万零壹圆整"},
        {"1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒圆捌角玖分"},
        {"100000000.00", "壹亿圆整"},
        {"100010000.00", "壹亿零壹万圆整"},
        {"-25.30", "贰拾伍圆叁角"},
        // third and fourth decimals, and rounding at the fifth
        {"0.0012", "壹厘贰毫"},
        {"2.00005", "贰圆零壹毫"},
        {"9.99995", "壹拾圆整"},
        // odd input: leading blanks, trailing text, no number at all
        {"  12.3abc", "壹拾贰圆叁角"},
        {"abc", ""},
        {"", ""},
        // the top of the range: 仟万亿 is written, 10^16 and above give empty text
        {"999999999999999.99", "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
        {"1000000000000000.00", "壹仟万亿圆整"},
        {"10000000000000000.00", ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(AmountInCapitals(QString::fromUtf8(r.in)).toStdString(), std::string(r.out)) << r.in;
}
