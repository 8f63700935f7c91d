/*
 * Drives the review window through a scripted run on a throwaway copy of an SQLite database. It
 * lists department 020101 with reviewed rows shown, clicks one row's mark to raise the 联行号
 * question and ticks a second row. It then approves, opens the second row's detail and returns it
 * with a reason. PicturingPrompter stands in for the user: it answers every prompt Yes or Ok and,
 * while a window is set, paints each prompt that has a queued non-empty name over a grab of the
 * window. Window pictures taken between steps and the prompt pictures go into one list of saved
 * paths, which is returned even when the tour stops early.
 */
#include "ReviewTour.h"

#include "ComponentsTour.h"
#include "Database.h"
#include "GridModel.h"
#include "GridView.h"
#include "ListMarks.h"
#include "Prompter.h"
#include "ReviewWindow.h"
#include "SessionUser.h"
#include "VoucherDetailPanel.h"
#include "VoucherListFrame.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Shows each message box over the window without waiting for a hand, pictures
// the window with the box on it when the tour asked for a picture, and
// answers Yes.
class PicturingPrompter final : public Prompter
{
public:
    // `saved` is held by reference and filled as pictures are written, so the caller's list must
    // outlive the prompter.
    PicturingPrompter(const QDir &out, QStringList &saved) : m_out(out), m_saved(saved) {}
    void setWindow(QWidget *w) { m_window = w; }
    // The picture names for the next prompts, in order; an empty name: no picture.
    void expect(const QStringList &names) { m_names = names; }

    PromptAnswer show(const Prompt &prompt) override
    {
        // A name is taken from the queue at every prompt, even with no window set, so the queue
        // stays in step with the prompts; an exhausted queue means no picture.
        const QString name = m_names.isEmpty() ? QString() : m_names.takeFirst();
        if (!name.isEmpty() && m_window)
            picture(prompt, name);
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    }

private:
    void picture(const Prompt &prompt, const QString &name)
    {
        QMessageBox box(m_window);
        box.setWindowTitle(prompt.title);
        box.setText(prompt.text);
        box.setIcon(prompt.icon == PromptIcon::Question ? QMessageBox::Question
                                                        : QMessageBox::Information);
        box.setStandardButtons(prompt.buttons == PromptButtons::YesNo
                                   ? QMessageBox::Yes | QMessageBox::No
                                   : QMessageBox::Ok);
        // Shown non-modal instead of exec'd so the call returns at once; processEvents lets the
        // box lay out and paint before it is grabbed.
        box.setWindowModality(Qt::NonModal);
        box.show();
        QCoreApplication::processEvents();
        box.adjustSize();
        QImage image = m_window->grab().toImage();
        {
            // The box is a window of its own: painted where it would stand,
            // centred over the window, with its title.
            QPainter p(&image);
            const QImage face = box.grab().toImage();
            // Worked example: a 1400×860 window and a 400×150 box face give a frame at x = 500, y
            // = (860−150−26)/2 = 342, 176 high, with the face drawn from y = 368.
            const int titleHeight = 26;
            const QRect frame((image.width() - face.width()) / 2,
                              (image.height() - face.height() - titleHeight) / 2, face.width(),
                              face.height() + titleHeight);
            // A one-pixel grey border just outside the frame, then the title strip over its top 26
            // pixels.
            p.fillRect(frame.adjusted(-1, -1, 1, 1), QColor(90, 90, 90));
            p.fillRect(QRect(frame.topLeft(), QSize(frame.width(), titleHeight)),
                       QColor(225, 232, 242));
            p.setPen(Qt::black);
            p.drawText(frame.adjusted(10, 0, 0, 0).topLeft() + QPoint(0, 18), prompt.title);
            p.drawImage(frame.topLeft() + QPoint(0, titleHeight), face);
        }
        box.hide();
        const QString path = m_out.filePath(name + QStringLiteral(".png"));
        // Only files actually written are recorded; a failed save is passed over silently.
        if (image.save(path))
            m_saved << path;
    }

    QDir m_out;
    QStringList &m_saved;
    QWidget *m_window = nullptr;
    QStringList m_names;
};

int rowOf(const GridModel &g, const QString &voucherNo)
{
    // Starts at 1 because row 0 is the heading row; −1 when no row holds that number.
    for (int r = 1; r < g.rows(); ++r)
        if (g.text(r, PaymentReview::ColVoucherNo) == voucherNo)
            return r;
    return -1;
}

} // namespace

QStringList tourReview(const QDir &out, Database &db, Clock &clock)
{
    QStringList saved;
    const QString source = db.connection().databaseName();
    // Only a database backed by an existing SQLite file can be copied; anything else yields an
    // empty list.
    if (db.dialect().name() != QStringLiteral("sqlite") || !QFile::exists(source))
        return saved;
    // The temporary folder, and the copy in it, lives until the function returns. That is after
    // the window's inner block has closed, so the window never outlives its database file or its
    // program folder.
    QTemporaryDir temp;
    const QString copy = temp.filePath(QStringLiteral("review-tour.sqlite"));
    if (!QFile::copy(source, copy))
        return saved;
    PicturingPrompter prompter(out, saved);
    // The tour database gets the picturing prompter too, so its own messages are answered without
    // a hand.
    Database tourDb(prompter);
    if (!tourDb.openSqliteFile(copy))
        return saved;
    QDir().mkpath(out.path());

    // The demo's reviewer: 财务经理 with the special-review right.
    SessionUser reviewer = SessionUser::fromFields(
        QStringLiteral("1001,王建国,0101,财务部,G0101,财务经理,01,职能管理部门,01,管理岗")
            .split(u','));
    reviewer.specialReview = true;

    {
        ReviewWindow window(tourDb, reviewer, prompter, clock, temp.path());
        prompter.setWindow(&window);
        window.resize(1400, 860);
        window.show();
        VoucherListFrame *frame = window.frame();
        GridModel &grid = *frame->grid();
        // With reviewed rows shown, rows approved later stay in the relisted grid for the picture.
        window.reviewedBox()->setChecked(true);
        frame->locateBox()->setText(QStringLiteral("020101"));
        frame->LocateDepartment();
        // The demo data must hold JZ-000103 in that department, or nothing more is pictured.
        if (rowOf(grid, QStringLiteral("JZ-000103")) < 0)
            return saved;
        saved << saveTourPicture(&window, out, QStringLiteral("review-1-list"));

        // 103's payee bank has no 联行号 and is not 中国银行.
        prompter.expect({QStringLiteral("review-2-interbank-question")});
        // The click itself, so the question comes from the window's own rule.
        Q_EMIT frame->gridView()->cellClicked(rowOf(grid, QStringLiteral("JZ-000103")),
                                              PaymentReview::ColMark);
        // Ticked directly, bypassing the click rule, so no question is asked for this row.
        marks::setTicked(grid, rowOf(grid, QStringLiteral("JZ-000102")), true);

        // Two prompts follow the click: the approval question and the completion message.
        prompter.expect({QStringLiteral("review-3-approve-question"),
                         QStringLiteral("review-4-approval-done")});
        frame->actionButton()->click();
        // The review date and reviewer stand at the right end of the list.
        frame->gridView()->scrollTo(grid.index(0, PaymentReview::ColDetail));
        saved << saveTourPicture(&window, out, QStringLiteral("review-5-approved-list"));
        frame->gridView()->scrollTo(grid.index(0, PaymentReview::ColNumber));

        // Looked up again because the approval relisted the grid and row numbers may have moved.
        const int r102 = rowOf(grid, QStringLiteral("JZ-000102"));
        frame->gridView()->setCurrentCell(r102, 0);
        frame->openDetail();
        window.reasonBox()->setText(QStringLiteral("收款单位名称与发票不符，请核对后重新提交。"));
        saved << saveTourPicture(&window, out, QStringLiteral("review-6-return-reason"));
        // The return's question is answered without a picture (empty name); only its completion
        // message is pictured.
        prompter.expect({QString(), QStringLiteral("review-7-return-done")});
        window.returnButton()->click();
        // Detached before the window is destroyed, so no later prompt grabs a dead widget.
        prompter.setWindow(nullptr);
    }
    return saved;
}
