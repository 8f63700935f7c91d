/*
 * Records each prompt in order, calls onPrompt, and then answers. Ok-only boxes get Ok. A question
 * takes the next scripted answer, then the answerAll default, and with neither it fails the test
 * and gets No.
 */
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

PromptAnswer ScriptedPrompter::show(const Prompt &prompt)
{
    prompts.append(prompt);
    if (onPrompt)
        onPrompt(prompt);
    if (prompt.buttons == PromptButtons::Ok)
        return PromptAnswer::Ok;
    if (!m_answers.isEmpty())
        return m_answers.takeFirst() ? PromptAnswer::Yes : PromptAnswer::No;
    if (m_default >= 0)
        return m_default ? PromptAnswer::Yes : PromptAnswer::No;
    ADD_FAILURE() << "unexpected question: " << prompt.title.toStdString() << " / "
                  << prompt.text.toStdString();
    return PromptAnswer::No;
}

void ScriptedPrompter::answer(std::initializer_list<bool> yes)
{
    for (bool y : yes)
        m_answers.append(y);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const Prompt &p : prompts)
        t.append(p.text);
    return t;
}

QStringList ScriptedPrompter::titles() const
{
    QStringList t;
    for (const Prompt &p : prompts)
        t.append(p.title);
    return t;
}
