// The attachment window on a real SQLite file and a temporary program
// folder: the record list and its count label, the tax added to every
// record, the picture strip's icons, the copies written for the desktop, the
// messages for missing content, and the allocation frame.
#include "AttachmentWindow.h"
#include "ComponentIcons.h"
#include "GridModel.h"
#include "GridView.h"
#include "QtPrinters.h"
#include "ScriptedPrompter.h"
#include "TempDatabase.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes the place of the desktop's file opener: it records each path it is handed, reads the
// file's bytes at that moment (empty when unreadable), and returns canOpen so tests can reach the
// no-program branch.
class RecordingLauncher : public FileLauncher
{
public:
    bool open(const QString &path) override
    {
        opened.append(path);
        QFile f(path);
        // Reading at call time proves the copy was fully written before it was handed over.
        contents.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        return canOpen;
    }
    bool canOpen = true; // false: no program on this desktop opens the file
    QStringList opened;
    QList<QByteArray> contents;
};

// Builds a 16×16 solid red JPEG in memory; later checks read a pixel's red and green to tell this
// decoded icon from the generic one.
QByteArray redJpeg()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(220, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG");
    return bytes;
}

QString countLabel(const AttachmentWindow &w)
{
    return w.countLabel()->text();
}

class AttachmentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Line 31 with tax 6.00; three records with bill counts 2, 1 and 3.
        t.exec(QStringLiteral(
            "INSERT INTO 报销单明细(ID, 报销单ID, 科目代号, 摘要, 金额, 税额) VALUES "
            "(31, 3, '660202', '培训费', 300, 6.00), (32, 3, '660202', '其他', 10, 0)"));
        // Record 2 carries only a contract number and record 3 only a purchase number with a
        // purchase-list id, which decide whether the contract button and the purchase area show as
        // the test steps through.
        t.exec(
            QStringLiteral("INSERT INTO 报销附件(id, 报销单明细ID, 附件类型, 金额, 附件数量, "
                           "票据编号, 合同编号, 签报号, "
                           "备注, 采购单编号, 采购清单ID) VALUES "
                           "(1, 31, '发票', 100, 2, 'FP-1', NULL, 'QB-1', '培训发票', NULL, NULL), "
                           "(2, 31, '合同', 150.5, 1, NULL, 'HT-9', NULL, NULL, NULL, NULL), "
                           "(3, 31, '收据', 49.5, 3, NULL, NULL, NULL, NULL, 'CG-7', 77)"));
        // All three pictures belong to record 1: 11 has content and an icon, 12 content only, 13
        // neither; they become strip columns 0, 1 and 2 and the cases opened by index in later
        // tests.
        t.exec(QStringLiteral(
                   "INSERT INTO 报销附件图片(ID, 附件ID, J图片, J图标, 后缀) VALUES "
                   "(11, 1, ?, ?, 'Jpg'), (12, 1, ?, NULL, 'pdf'), (13, 1, NULL, NULL, 'pdf')"),
               {redJpeg(), redJpeg(), QByteArray("%PDF-1.4 contract")});
    }

    // The window gets the test database, prompter, launcher and temporary program folder; prepare
    // runs before show, the order every test here relies on.
    std::unique_ptr<AttachmentWindow> open(const AttachmentRequest &request)
    {
        auto w = std::make_unique<AttachmentWindow>(t.db(), prompter, launcher, folder.path());
        w->prepare(request);
        w->show();
        return w;
    }
    // lineId picks whose attachment records are listed; voucherId 3 matches the rows inserted in
    // SetUp.
    static AttachmentRequest line(const QString &id)
    {
        AttachmentRequest r;
        r.lineId = id;
        r.voucherId = 3;
        return r;
    }

    TempDatabase t;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    QTemporaryDir folder;
};

TEST_F(AttachmentWindowTest, CountsNavigationAndTaxOnEveryRecord)
{
    auto w = open(line(QStringLiteral("31")));
    EXPECT_EQ(w->objectName(), QStringLiteral("frm报销单附件"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("附件信息"));
    // Navigation starts on record 1 of 3.
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 1 份  共 3 份  票据张数合计：6"));
    EXPECT_EQ(w->typeBox()->currentText(), QStringLiteral("发票"));
    EXPECT_FALSE(w->typeBox()->isEnabled());
    // The amount box shows the record's amount plus the line's tax with two decimals: 100 + 6.00 =
    // 106.00, and later 150.5 + 6 = 156.50 and 49.5 + 6 = 55.50.
    EXPECT_EQ(w->textBox(0)->text(), QStringLiteral("106.00"));
    EXPECT_EQ(w->textBox(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->textBox(3)->text(), QStringLiteral("QB-1"));
    EXPECT_TRUE(w->textBox(0)->isReadOnly());
    // Opening the window has already created the picture folder inside the program folder.
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("MyPictureFile"))).exists());

    w->previousButton()->click(); // on the first record: the first again
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 1 份  共 3 份  票据张数合计：6"));
    w->nextButton()->click();
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 2 份  共 3 份  票据张数合计：6"));
    EXPECT_EQ(w->textBox(0)->text(), QStringLiteral("156.50"));
    EXPECT_TRUE(w->contractButton()->isVisible());
    EXPECT_FALSE(w->purchaseArea()->isVisible());
    // Record 2 has no picture rows, so the strip has no columns.
    EXPECT_EQ(w->pictureStrip()->cols(), 0);
    w->nextButton()->click();
    EXPECT_EQ(w->textBox(0)->text(), QStringLiteral("55.50"));
    EXPECT_TRUE(w->purchaseArea()->isVisible());
    EXPECT_EQ(w->textBox(6)->text(), QStringLiteral("CG-7"));
    // Record 3 has no contract: record 2's contract button must not stay.
    EXPECT_FALSE(w->contractButton()->isVisible());
    w->nextButton()->click(); // past the last: nothing changes
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 3 份  共 3 份  票据张数合计：6"));
    EXPECT_EQ(w->textBox(0)->text(), QStringLiteral("55.50"));
    EXPECT_FALSE(w->addPictureLabel()->isEnabled());
    w->previousButton()->click();
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 2 份  共 3 份  票据张数合计：6"));
}

TEST_F(AttachmentWindowTest, LineWithoutRecords)
{
    // With no records the label carries an extra first line inviting new input and counts 0 of 0;
    // once either button is pressed only the count line remains.
    auto w = open(line(QStringLiteral("32")));
    EXPECT_EQ(countLabel(*w),
              QStringLiteral("您可以输入新的附件内容\n第 0 份  共 0 份  票据张数合计：0"));
    EXPECT_EQ(w->pictureStrip()->cols(), 0);
    EXPECT_EQ(w->textBox(0)->text(), QString());
    w->previousButton()->click();
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 0 份  共 0 份  票据张数合计：0"));
    w->nextButton()->click();
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 0 份  共 0 份  票据张数合计：0"));
}

TEST_F(AttachmentWindowTest, KeyboardAndATypeOutsideTheList)
{
    // Record 4's type is missing from the box's list and its bill count is NULL, which adds 0 to
    // the label's total.
    t.exec(QStringLiteral("INSERT INTO 报销附件(id, 报销单明细ID, 附件类型, 金额, 附件数量) VALUES "
                          "(4, 32, '报关单', 20, NULL)"));
    auto w = open(line(QStringLiteral("32")));
    // A stored type the list lacks is still shown, not a blank box.
    EXPECT_EQ(w->typeBox()->currentText(), QStringLiteral("报关单"));
    EXPECT_EQ(countLabel(*w), QStringLiteral("第 1 份  共 1 份  票据张数合计：0"));

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QLineEdit *bills = w->textBox(1);
    bills->setFocus();
    // Keys that type nothing (Shift, arrows) must not push the focus on.
    QTest::keyClick(bills, Qt::Key_Shift);
    QTest::keyClick(bills, Qt::Key_Left);
    EXPECT_TRUE(bills->hasFocus());
    // Shift and Left leave the focus where it is, while a typed character moves it on.
    QTest::keyClick(bills, Qt::Key_X); // any other character moves on as Enter does
    EXPECT_FALSE(bills->hasFocus());

    // Leaving an empty amount box leaves it empty (formatting nothing gives nothing).
    w->textBox(0)->clear();
    w->textBox(0)->setFocus();
    // Moving focus from box 0 to box 2 is what runs box 0's leave handling.
    w->textBox(2)->setFocus();
    EXPECT_EQ(w->textBox(0)->text(), QString());
}

TEST_F(AttachmentWindowTest, JpgShowsItsOwnIconOthersTheGenericOne)
{
    auto w = open(line(QStringLiteral("31")));
    GridModel &strip = *w->pictureStrip();
    // Row 1 of the strip holds the pictures and cellData the picture row's ID; column 0 is picture
    // 11, the one with a stored icon.
    ASSERT_EQ(strip.cols(), 3);
    // Pixel (8,8) is the middle of the 16×16 red image; thresholds rather than exact values allow
    // for JPEG's lossy coding.
    const QColor jpgPixel = strip.picture(1, 0).pixelColor(8, 8);
    EXPECT_GT(jpgPixel.red(), 180);
    EXPECT_LT(jpgPixel.green(), 60);
    EXPECT_EQ(strip.picture(1, 1), icons::genericFile());
    EXPECT_EQ(strip.cellData(1, 0).toString(), QStringLiteral("11"));
    // The icon was written where the window loads it from.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("MyPictureFile/图标.Jpg"))));

    // A double click on the pdf column opens its copy.
    GridView *v = w->pictureStripView();
    // Column 1 is picture 12, a pdf with no icon; the click selects the cell, then the double
    // click writes its copy and hands it to the launcher without any prompt.
    const QPoint at = v->visualRect(strip.index(0, 1)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened.last(), folder.filePath(QStringLiteral("MyPictureFile/附件.pdf")));
    EXPECT_EQ(launcher.contents.last(), QByteArray("%PDF-1.4 contract"));
    EXPECT_TRUE(prompter.prompts.isEmpty());
}

TEST_F(AttachmentWindowTest, MissingContentMessages)
{
    auto w = open(line(QStringLiteral("31")));
    // The argument is the strip column: 2 is picture 13 with NULL content, and after picture 11's
    // row is deleted, column 0 finds no row, so the two messages differ.
    w->openStoredPicture(2); // row 13: no content
    t.exec(QStringLiteral("DELETE FROM 报销附件图片 WHERE ID = 11"));
    w->openStoredPicture(0); // the row has gone meanwhile
    EXPECT_EQ(
        prompter.texts(),
        (QStringList{QStringLiteral("【报销附件图片】表中没有报销单附件数据（J图片字段为空）！"),
                     QStringLiteral("【报销附件图片】表中没有报销单附件数据记录！")}));
    EXPECT_EQ(prompter.titles(),
              (QStringList{QStringLiteral("系统提示"), QStringLiteral("系统提示")}));
    EXPECT_TRUE(launcher.opened.isEmpty());

    // A copy that no program can open says so instead of nothing.
    prompter.clear();
    // With canOpen false the copy is still handed over once, and the failure is reported by the
    // copy's file name.
    launcher.canOpen = false;
    w->openStoredPicture(1); // row 12, a pdf
    EXPECT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("没有可以打开此文件的程序：附件.pdf")});
}

TEST_F(AttachmentWindowTest, AllocationFrameAndItsFiles)
{
    // Attachment 5's stored name holds folders with both separator kinds; attachment 6 has NULL
    // content.
    t.exec(QStringLiteral("INSERT INTO 分摊单表附件(ID, 报销单ID, 附件类型, 附件文件名, 上传日期, "
                          "上传人, 附件) VALUES "
                          "(5, 3, '其他', '..\\..\\x/../分摊表.pdf', '2026-11-21', '吴静', ?), "
                          "(6, 3, '其他', '空.pdf', '2026-11-21', '吴静', NULL)"),
           {QByteArray("%PDF-1.4 allocation")});
    AttachmentRequest r;
    r.voucherId = 3;
    r.allocation = true;
    // The allocation rows and file list arrive ready-made in the request; with no lineId set the
    // record part shows the empty 0 of 0 label.
    r.allocationView.hasRows = true;
    r.allocationView.description = QStringLiteral("按面积");
    r.allocationView.ratioHeading = QStringLiteral("分摊数量");
    r.allocationView.rows = {
        {QStringLiteral("1"), QStringLiteral("01 总部一个很长的部门名称用来撑宽"),
         QStringLiteral("3"), QStringLiteral("45.15"), QStringLiteral("0.00")}};
    r.allocationView.attachments = {
        {QStringLiteral("5"), QStringLiteral("其他"), QStringLiteral("..\\..\\x/../分摊表.pdf"),
         QStringLiteral("2026-11-21"), QStringLiteral("吴静")},
        {QStringLiteral("6"), QStringLiteral("其他"), QStringLiteral("空.pdf"),
         QStringLiteral("2026-11-21"), QStringLiteral("吴静")}};
    auto w = open(r);
    EXPECT_TRUE(w->allocationFrame()->isVisible());
    EXPECT_EQ(countLabel(*w),
              QStringLiteral("您可以输入新的附件内容\n第 0 份  共 0 份  票据张数合计：0"));
    // Row 0 of the allocation grid is the heading row, so the ratio heading sits at (0, 2) and the
    // first data row at row 1.
    EXPECT_EQ(w->allocationGrid()->text(0, 2), QStringLiteral("分摊数量"));
    EXPECT_EQ(w->allocationGrid()->text(1, 1), QStringLiteral("01 总部一个很长的部门名称用来撑宽"));
    // The department column was widened to its text plus the margin.
    EXPECT_EQ(w->allocationGrid()->columnWidth(1),
              w->allocationGrid()->textWidth(w->allocationGrid()->text(1, 1)) + 90);
    // Column 5 of each file row is the blue view cell that opens the file; column 6 is hidden.
    EXPECT_EQ(w->allocationFiles()->text(1, 5), QStringLiteral("查看"));
    EXPECT_EQ(w->allocationFiles()->textColor(1, 5), QColor(0, 0, 255));
    EXPECT_TRUE(w->allocationFilesView()->isColumnHidden(6));

    // The stored name's folders are dropped: the copy lands in 附件 itself.
    GridView *v = w->allocationFilesView();
    // A single click on the view cell of file row 0 (attachment 5) writes its copy under the bare
    // name inside 附件; the empty file list of the program folder shows nothing landed beside it.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(w->allocationFiles()->index(0, 5)).center());
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened.at(0), folder.filePath(QStringLiteral("附件/分摊表.pdf")));
    EXPECT_EQ(launcher.contents.at(0), QByteArray("%PDF-1.4 allocation"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());

    // Attachment 6 holds no content: the message names the empty field and the launcher count
    // stays at 1.
    w->openAllocationAttachment(2);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral(
                                    "【分摊单表附件】表中没有分摊附件数据（附件字段为空）！")});
    EXPECT_EQ(launcher.opened.size(), 1);
}

// A stored file the desktop would run is copied for the user to inspect but
// never handed to the desktop's opener; the user is told why.
TEST_F(AttachmentWindowTest, RunnableCopyIsKeptButNotOpened)
{
    // The stored content is a desktop entry whose Exec line would run a command; the test checks
    // it is kept byte for byte and never given to the launcher.
    const QByteArray launcherFile = "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n";
    t.exec(QStringLiteral("INSERT INTO 报销附件图片(ID, 附件ID, J图片, J图标, 后缀) VALUES "
                          "(14, 1, ?, NULL, 'desktop')"),
           {launcherFile});
    auto w = open(line(QStringLiteral("31")));
    ASSERT_EQ(w->pictureStrip()->cols(), 4);
    // Picture 14 is the strip's fourth column, index 3.
    w->openStoredPicture(3);
    const QString copy = folder.filePath(QStringLiteral("MyPictureFile/附件.desktop"));
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList{cannotOpenTypeMessage(copy)});
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), launcherFile);
    // Copies and their folder are the user's alone.
    EXPECT_EQ(testpaths::modeOf(copy), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(testpaths::modeOf(folder.filePath(QStringLiteral("MyPictureFile"))),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(RunnableFiles, AreKnownByNameOrContent)
{
    // wouldRunRatherThanOpen judges by suffix and by content: the suffix check ignores case and a
    // trailing dot and blank, as the SH and "run.bat. " rows show, and the last three rows keep
    // harmless suffixes whose content alone makes them runnable, a desktop-entry section included
    // even after a comment line.
    const struct
    {
        const char16_t *name;
        QByteArray content;
        bool runs;
    } rows[] = {{u"附件.pdf", "%PDF-1.4", false},
                {u"附件.Jpg", "\xff\xd8\xff\xe0", false},
                {u"合同.docx", "PK\x03\x04", false},
                {u"附件.desktop", "x", true},
                {u"附件.SH", "echo", true},
                {u"setup.exe", "x", true},
                {u"run.bat. ", "x", true},
                {u"a.py", "x", true},
                {u"附件.pdf", "#!/bin/sh\nrm -rf ~\n", true},
                {u"附件.Jpg",
                 "\x7f"
                 "ELF\x02\x01",
                 true},
                {u"附件.txt", "# notes\n[Desktop Entry]\nExec=x\n", true}};
    for (const auto &r : rows)
        EXPECT_EQ(wouldRunRatherThanOpen(QString::fromUtf16(r.name), r.content), r.runs)
            << QString::fromUtf16(r.name).toStdString();
}

// Folders planted as symbolic links in a program folder others can write are
// not followed: nothing lands where they point, nothing is opened.
TEST_F(AttachmentWindowTest, PlantedFolderLinksAreNotFollowed)
{
    // Both copy folders are replaced by symbolic links into another temporary folder before the
    // window runs.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("p")));
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("a")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("p")),
                            folder.filePath(QStringLiteral("MyPictureFile"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("a")),
                            folder.filePath(QStringLiteral("附件"))));
    t.exec(QStringLiteral("INSERT INTO 分摊单表附件(ID, 报销单ID, 附件类型, 附件文件名, 附件) "
                          "VALUES (5, 3, '其他', '分摊表.pdf', ?)"),
           {QByteArray("%PDF-1.4 allocation")});

    auto w = open(line(QStringLiteral("31"))); // record 1 shows its Jpg icon
    // Column 1 is the pdf picture; writing its copy through the linked folder fails and is
    // reported with the write-failure message.
    w->openStoredPicture(1);
    // The allocation copy is called directly and returns its failure message instead of a path.
    const StoredFileCopy allocation = CopyAllocationAttachment(
        t.db(), QStringLiteral("5"), QStringLiteral("分摊表.pdf"), folder.path());

    EXPECT_TRUE(launcher.opened.isEmpty());
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith(QStringLiteral("附件文件写入失败：")));
    EXPECT_EQ(allocation.message, QStringLiteral("分摊单附件打开出错，请稍候再试！"));
    // Neither link target received a file.
    for (const QString &sub : {QStringLiteral("p"), QStringLiteral("a")})
        EXPECT_TRUE(QDir(elsewhere.filePath(sub)).isEmpty()) << sub.toStdString();
}

TEST(BareFileName, DropsFoldersOfEitherKind)
{
    const struct
    {
        const char16_t *in;
        const char16_t *out;
    } rows[] = {{u"a.pdf", u"a.pdf"},
                {u"..\\..\\a.pdf", u"a.pdf"},
                {u"/etc/passwd", u"passwd"},
                {u"x/../..", u""},
                {u"dir/", u""},
                {u"合同 第2期.pdf", u"合同 第2期.pdf"}};
    for (const auto &r : rows)
        EXPECT_EQ(bareFileName(QString::fromUtf16(r.in)), QString::fromUtf16(r.out))
            << QString::fromUtf16(r.in).toStdString();
}

} // namespace
