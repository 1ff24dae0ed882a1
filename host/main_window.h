#pragma once

#include <QWidget>

namespace morva {

// The program's one window. The application library fills it and decides
// its size, title and what its close button does.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace morva
