// Qt's own texts in Chinese whatever the locale, and Enter on a focused
// button, in the message boxes every window shows.
#include "DesktopConventions.h"
#include "MessageBoxPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

QStringList actionTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *a : menu.actions())
        if (!a->isSeparator())
            texts.append(a->text().section(u'\t', 0, 0));
    return texts;
}

// The tests run under LC_ALL=C.UTF-8: the texts must not depend on the locale.
TEST(DesktopConventions, QtTextsAreChineseWhateverTheLocale)
{
    ASSERT_TRUE(installQtChineseTranslation(*qApp));

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No |
                           QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QStringLiteral("(&Y)")), QStringLiteral("是"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QStringLiteral("(&N)")), QStringLiteral("否"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    QLineEdit edit(QStringLiteral("文字"));
    edit.selectAll();
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = actionTexts(*menu);
    menu->adjustSize();
    menu->grab().save(QString::fromUtf8(qgetenv("TARVESSA_BINARY_DIR")) +
                      QStringLiteral("/tests/app/edit-menu.png"));
    // Qt's translation writes undo "撤消", as the Windows menus of its time did.
    for (const QString &expected : {QStringLiteral("撤消"), QStringLiteral("剪切"),
                                    QStringLiteral("复制"), QStringLiteral("粘贴"),
                                    QStringLiteral("删除"), QStringLiteral("全选")})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const QString &t) { return t.startsWith(expected); }))
            << expected.toStdString() << " in " << texts.join(u'|').toStdString();
}

// The program's own message box: Chinese buttons, wide enough for its title,
// and Enter presses the focused button (here "否", though "是" is the default).
TEST(DesktopConventions, MessageBoxButtonsAndEnter)
{
    ASSERT_TRUE(installQtChineseTranslation(*qApp));
    EnterPressesFocusedButton enterKey;
    qApp->installEventFilter(&enterKey);

    const QString title = QStringLiteral("Cnndb信息文本：一个相当长的标题");
    QStringList buttons;
    int boxWidth = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            buttons.append(b->text());
        boxWidth = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        box->grab().save(QString::fromUtf8(qgetenv("TARVESSA_BINARY_DIR")) +
                         QStringLiteral("/tests/app/message-box.png"));
        QAbstractButton *no = box->button(QMessageBox::No);
        no->setFocus();
        QTest::keyClick(no, Qt::Key_Return);
    });
    MessageBoxPrompter prompter;
    const bool yes = prompter.ask(title, QStringLiteral("确认要退出程序吗？"));
    qApp->removeEventFilter(&enterKey);

    EXPECT_FALSE(yes);
    QStringList plain;
    for (QString b : buttons)
        plain.append(b.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
    plain.sort();
    EXPECT_EQ(plain, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    EXPECT_GT(boxWidth, titleWidth);
}

} // namespace
