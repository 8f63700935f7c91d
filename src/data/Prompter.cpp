/*
 * Prints each prompt to standard error unless quiet; questions get No, notices Ok.
 */
#include "Prompter.h"

#include <cstdio>

PromptAnswer ConsolePrompter::show(const Prompt &prompt)
{
    if (!m_quiet)
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(prompt.title), qUtf8Printable(prompt.text));
    return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
}
