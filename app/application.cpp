#include "app/application.h"

#include <dlfcn.h>
#include <malloc.h>

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <thread>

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

// Reads the font configuration and the font caches, as the toolkit's font
// database would on first use. Fontconfig is the toolkit's font back end on
// Unix, not a library of ours: it is looked up in the running program, and
// where the toolkit brought none, nothing is done.
void LoadFontConfiguration() {
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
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

    // Setting up the fonts takes longer than anything else the first frame
    // needs, and what of it all threads share is set up on a second thread:
    // the font configuration while the toolkit connects to the display, the
    // toolkit's font database once it is connected, while the window is
    // built. One malloc arena serves every thread: a second one would keep
    // its pages after the font thread has ended.
    mallopt(M_ARENA_MAX, 1);
    std::latch connected(1);
    std::jthread fonts([&connected] {
        LoadFontConfiguration();
        connected.wait();
        TFrmMain::PrepareFonts();
    });

    QList<QByteArray> held;
    heldMessages = &held;
    QtMessageHandler previous = qInstallMessageHandler(HoldWhileStarting);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    connected.count_down();
    heldMessages = nullptr;
    for (const QByteArray& line : held) std::fprintf(stderr, "%s\n", line.constData());

    QApplication::setApplicationName(ApplicationNameFromPath(QString::fromLocal8Bit(programPath)));

    TFrmMain window;
    fonts.join();
    FrmMain = &window;
    window.show();
    const int code = QApplication::exec();
    FrmMain = nullptr;
    return code;
}

}  // namespace app
