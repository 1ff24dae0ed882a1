/*
 * Gives the window its object name and a 460 by 860 starting size.
 */
#include "main_window.h"

namespace morva {

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(460, 860);
}

} // namespace morva
