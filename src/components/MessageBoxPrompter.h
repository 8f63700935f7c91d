#pragma once
#include "Prompter.h"

class QWidget;

// The windows' Prompter: a modal QMessageBox with the icon, title and buttons asked for.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    PromptAnswer show(const Prompt &prompt) override;
    void setParent(QWidget *parent) { m_parent = parent; }

private:
    QWidget *m_parent;
};
