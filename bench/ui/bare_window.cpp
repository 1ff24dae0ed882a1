// The least a Qt Widgets program can do to show the client's window: the
// baseline the real program's start-up cost is compared with.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("MorvaVPN"));
    window.resize(460, 860);
    window.show();
    return QApplication::exec();
}
