#pragma once
#include "Prompter.h"
#include "QtPrinters.h"

#include <QList>
#include <functional>

// Records every prompt and answers questions from a script. A question with
// no scripted answer fails the test (it would have blocked a real user), and
// so does a prompt the test did not expect, when the test asks for that.
class ScriptedPrompter final : public Prompter
{
public:
    PromptAnswer show(const Prompt &prompt) override;

    // Answers for the next Yes/No questions, in order.
    void answer(std::initializer_list<bool> yes);
    void answerAll(bool yes) { m_default = yes ? 1 : 0; }
    // Called for every prompt as it is shown (a test can act while a box is "open").
    std::function<void(const Prompt &)> onPrompt;

    QList<Prompt> prompts;
    QStringList texts() const;
    QStringList titles() const;
    void clear() { prompts.clear(); }

private:
    QList<bool> m_answers;
    int m_default = -1;
};
