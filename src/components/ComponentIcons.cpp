/*
 * Returns the shared windows' pictures from the components resource file. Every accessor first
 * makes sure that resource is registered.
 */
#include "ComponentIcons.h"

// Resources of a static library must be registered by hand, outside any namespace.
static void ensureComponentResources()
{
    // The function-local static runs Q_INIT_RESOURCE exactly once, on the first call of any
    // accessor. Its initialisation is thread-safe under C++11 rules.
    static const bool done = [] {
        Q_INIT_RESOURCE(components);
        return true;
    }();
    Q_UNUSED(done);
}

namespace icons {

QIcon topDepartment()
{
    ensureComponentResources();
    return QIcon(QStringLiteral(":/components/node-top.png"));
}

QIcon childDepartment()
{
    ensureComponentResources();
    return QIcon(QStringLiteral(":/components/node-child.png"));
}

QImage attachment()
{
    ensureComponentResources();
    // A QImage loaded from a path that does not exist is a null image, not an error.
    return QImage(QStringLiteral(":/components/attachment.png"));
}

QImage genericFile()
{
    ensureComponentResources();
    return QImage(QStringLiteral(":/components/file.png"));
}

QIcon close()
{
    ensureComponentResources();
    return QIcon(QStringLiteral(":/components/close.png"));
}

} // namespace icons
