#pragma once

#include <QWidget>

namespace morva {

// Stands at a location whose screen is not built yet: it says which one it is.
class PlaceholderScreen : public QWidget {
    Q_OBJECT

public:
    PlaceholderScreen(const QString &path, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
};

} // namespace morva
