/*
 * Keeps one factory and mode per window kind in a list, in order of first registration; lookups
 * scan the list.
 */
#include "WindowRegistry.h"

void WindowRegistry::add(const QString &kind, Factory factory, Mode mode)
{
    for (Entry &e : m_entries) {
        if (e.kind == kind) {
            e.factory = std::move(factory);
            e.mode = mode;
            return;
        }
    }
    m_entries.append({kind, std::move(factory), mode});
}

const WindowRegistry::Entry *WindowRegistry::find(const QString &kind) const
{
    // The returned pointer points into the list, so a later add that appends may invalidate it.
    for (const Entry &e : m_entries)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

QStringList WindowRegistry::kinds() const
{
    QStringList k;
    for (const Entry &e : m_entries)
        k.append(e.kind);
    return k;
}
