#include "ui/app/router.h"

namespace morva {

Router::Router(QSet<QString> knownPaths, Redirect redirect, QObject *parent)
    : QObject(parent)
    , m_known(std::move(knownPaths))
    , m_redirect(std::move(redirect))
{
}

void Router::go(const QString &path)
{
    // The rule settles in one step, but a table change must never spin here.
    QString target = path;
    for (int hops = 0; hops < 4; ++hops) {
        const QString next = m_redirect(target);
        if (next == target)
            break;
        target = next;
    }
    if (!m_known.contains(target) || target == m_current)
        return;
    m_current = target;
    emit locationChanged(m_current);
}

void Router::refresh()
{
    if (m_current.isEmpty())
        return;
    go(m_current);
}

} // namespace morva
