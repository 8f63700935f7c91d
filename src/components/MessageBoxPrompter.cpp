/*
 * Shows one modal message box for a Prompt and maps the button pressed to a PromptAnswer.
 */
#include "MessageBoxPrompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

PromptAnswer MessageBoxPrompter::show(const Prompt &prompt)
{
    // When no parent was given, the active window is used, which may be none.
    QMessageBox box(m_parent ? m_parent : QApplication::activeWindow());
    box.setWindowTitle(prompt.title);
    box.setText(prompt.text);
    switch (prompt.icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    // The box is at least as wide as its title, so the caption is never cut off.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        // The spacer spans every column in a new bottom row, forcing the minimum width to the
        // title's advance plus 120 px.
        const int titleWidth = box.fontMetrics().horizontalAdvance(prompt.title) + 120;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (prompt.buttons == PromptButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape or closing the box answers No, and Enter answers Yes.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
    }
    // Any other button setting shows a single OK, and the answer is always Ok.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return PromptAnswer::Ok;
}
