#include "app/application.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>

#include "ui/frm_main.h"

TFrmMain* FrmMain = nullptr;

namespace app {

namespace {

// Toolkit messages are held back while the platform starts, so that a
// missing display is reported in one line of our own.
QList<QByteArray>* heldMessages = nullptr;

void HoldWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs("dozator: a graphical display is needed (set DISPLAY or WAYLAND_DISPLAY)\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (heldMessages) heldMessages->append(message.toLocal8Bit());
}

}  // namespace

QString ApplicationNameFromPath(const QString& programPath) {
    QString name = programPath.mid(programPath.lastIndexOf(u'/') + 1);
    if (const qsizetype point = name.indexOf(u'.'); point >= 0) name.truncate(point);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

int Run(char* programPath) {
    // Fractional scale factors are kept as they are, so the window scales
    // uniformly on any screen density.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    // The toolkit sees only the program's name: no argument changes anything.
    int argc = 1;
    char* argv[] = {programPath, nullptr};

    QList<QByteArray> held;
    heldMessages = &held;
    QtMessageHandler previous = qInstallMessageHandler(HoldWhileStarting);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    for (const QByteArray& line : held) std::fprintf(stderr, "%s\n", line.constData());

    QApplication::setApplicationName(ApplicationNameFromPath(QString::fromLocal8Bit(programPath)));

    TFrmMain window;
    FrmMain = &window;
    window.show();
    const int code = QApplication::exec();
    FrmMain = nullptr;
    return code;
}

}  // namespace app
