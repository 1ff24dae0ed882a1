#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace morva {

// Which location is shown. Every request goes through the redirect hook; a
// request that ends at a path the table does not know is ignored. Knows no
// widgets: the root shows whatever location the router settles on.
class Router : public QObject {
    Q_OBJECT

public:
    using Redirect = std::function<QString(const QString &path)>;

    Router(QSet<QString> knownPaths, Redirect redirect, QObject *parent = nullptr);

    // Empty until the first go().
    const QString &currentPath() const { return m_current; }

    void go(const QString &path);
    // Runs the redirect hook again for the current location (a refresh source changed).
    void refresh();

signals:
    void locationChanged(const QString &path);

private:
    QSet<QString> m_known;
    Redirect m_redirect;
    QString m_current;
};

} // namespace morva
