/*
 * Stores a Motion on a root widget as a dynamic property and finds it by walking up from a widget
 * through its parents. A walk that meets none ends at a shared instance made on first use.
 * setReduced() emits only on a change, and animations react to that signal.
 */
#include "ui/animation/motion.h"

#include "ui/animation/animation_ticker.h"
#include "utils/scheduler.h"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

Q_DECLARE_METATYPE(QPointer<morva::Motion>)

namespace morva {

namespace {

constexpr const char *kProperty = "morvaMotion";

} // namespace

Motion::Motion(AnimationTicker *ticker, Scheduler *scheduler, QObject *parent) : QObject(parent)
{
    if (ticker == nullptr) {
        m_ownTicker = std::make_unique<AnimationTicker>();
        ticker = m_ownTicker.get();
    }
    if (scheduler == nullptr) {
        m_ownScheduler = std::make_unique<QtScheduler>();
        scheduler = m_ownScheduler.get();
    }
    m_ticker = ticker;
    m_scheduler = scheduler;
}

Motion::~Motion() = default;

Motion &Motion::application()
{
    // The application object is the parent and deletes the instance with itself; the QPointer then
    // turns null and a later call makes a new one.
    static QPointer<Motion> instance;
    if (!instance)
        instance = new Motion(nullptr, nullptr, QCoreApplication::instance());
    return *instance;
}

qint64 Motion::now() const
{
    return m_ticker->now();
}

void Motion::setReduced(bool reduced)
{
    if (reduced == m_reduced)
        return;
    m_reduced = reduced;
    emit reducedChanged(reduced);
}

void setMotion(QWidget *root, Motion *motion)
{
    root->setProperty(kProperty, QVariant::fromValue(QPointer<Motion>(motion)));
}

Motion &motion(const QWidget *widget)
{
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant value = w->property(kProperty);
        if (!value.isValid())
            continue;
        // A Motion deleted since, or set as null, leaves a null QPointer here, and the search goes
        // on further up.
        if (const QPointer<Motion> found = value.value<QPointer<Motion>>())
            return *found;
    }
    return Motion::application();
}

} // namespace morva
