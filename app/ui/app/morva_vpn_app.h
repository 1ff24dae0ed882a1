#pragma once

#include <QWidget>

class QLabel;

namespace morva {

class RootScope;

// The root of the interface. It reads the state holders from the root scope
// and shows the current location; until the screens exist it shows the brand
// and the connection state.
class MorvaVPNApp : public QWidget {
    Q_OBJECT

public:
    explicit MorvaVPNApp(RootScope &scope, QWidget *parent = nullptr);

private:
    void redraw();

    RootScope &m_scope;
    QLabel *m_status;
};

} // namespace morva
