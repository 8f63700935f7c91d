// The tour's screenshots from the demo company: every picture is written and
// has the size of what it shows. The PNGs stay in <build>/screenshots/tour
// for looking at.
#include "AttachmentsTour.h"
#include "ComponentsTour.h"
#include "FakeClock.h"
#include "QtPrinters.h"
#include "SessionUser.h"
#include "TempDatabase.h"
#include "TestPaths.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Tour, SavesEveryScreenshot)
{
    TempDatabase t(TempDatabase::DemoData);
    const QDir out(QDir(testpaths::binaryDir()).filePath(QStringLiteral("screenshots/tour")));
    SessionUser user = SessionUser::fromFields(
        QStringLiteral("1002,李秀英,0101,财务部,G0102,出纳,01,职能管理部门,02,专业技术岗")
            .split(u','));
    user.specialReview = true;
    FakeClock clock;
    QTemporaryDir program;
    QStringList files = tourComponents(out, t.db(), user, 114, clock);
    files += tourAttachments(out, t.db(), program.path(), QStringLiteral("1003"), 114);
    ASSERT_EQ(files.size(), 8);
    const QSize expected[] = {{1280, 800}, {820, 520},  {1100, 700}, {1100, 700},
                              {1400, 860}, {1100, 700}, {0, 0},      {0, 0}};
    for (int i = 0; i < files.size(); ++i) {
        const QImage img(files.at(i));
        ASSERT_FALSE(img.isNull()) << files.at(i).toStdString();
        if (!expected[i].isEmpty()) {
            EXPECT_EQ(img.size(), expected[i]) << files.at(i).toStdString();
        }
    }
    // The attachment window's pictures come from the demo's stored icon.
    EXPECT_TRUE(
        QFile::exists(QDir(program.path()).filePath(QStringLiteral("MyPictureFile/图标.Jpg"))));
}
