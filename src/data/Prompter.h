#pragma once
// Every message box and Yes/No question of the program goes through a Prompter,
// so that a test can see what was asked and answer it. The windows' Prompter
// shows a modal QMessageBox; this header knows no widget.
#include <QString>

enum class PromptIcon { None, Information, Question, Warning, Critical };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

struct Prompt
{
    PromptIcon icon = PromptIcon::Information;
    QString title;
    QString text;
    PromptButtons buttons = PromptButtons::Ok;
};

class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer show(const Prompt &prompt) = 0;

    // A notice or an error with one OK button.
    void inform(const QString &title, const QString &text,
                PromptIcon icon = PromptIcon::Information)
    {
        show(Prompt{icon, title, text, PromptButtons::Ok});
    }
    // A question with Yes and No; true when the user answered Yes.
    bool ask(const QString &title, const QString &text)
    {
        return show(Prompt{PromptIcon::Question, title, text, PromptButtons::YesNo}) ==
               PromptAnswer::Yes;
    }
};

// For runs without anyone at the screen (tools, the demo tour, benchmarks):
// every message goes to standard error, every question is answered No, so
// nothing waits for a hand that is not there.
class ConsolePrompter final : public Prompter
{
public:
    explicit ConsolePrompter(bool quiet = false) : m_quiet(quiet) {}
    PromptAnswer show(const Prompt &prompt) override;

private:
    bool m_quiet;
};
