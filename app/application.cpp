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

// What the toolkit says while the platform starts, held back so that a
// failed start can be explained after it.
struct HeldMessage {
    QString text;       // the message alone
    QByteArray output;  // as the toolkit's own handler would write it
};
QList<HeldMessage>* heldMessages = nullptr;

bool EnvironmentNamesDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A fatal message while starting means the toolkit cannot start: it is
// written after everything the toolkit said before it, followed by our own
// line when the cause is a missing display, and the program ends with
// code 1 instead of the toolkit's abort.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!heldMessages) return;
    heldMessages->append({message, qFormatLogMessage(type, context, message).toLocal8Bit()});
    if (type != QtFatalMsg) return;
    QStringList texts;
    for (const HeldMessage& held : *heldMessages) {
        std::fprintf(stderr, "%s\n", held.output.constData());
        texts << held.text;
    }
    if (DisplayIsMissing(texts, EnvironmentNamesDisplay())) {
        std::fprintf(stderr, "%s\n", kNoDisplayLine);
    }
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

bool DisplayIsMissing(const QStringList& messages, bool environmentNamesDisplay) {
    const auto said = [&](QLatin1String words) {
        for (const QString& message : messages) {
            if (message.contains(words, Qt::CaseInsensitive)) return true;
        }
        return false;
    };
    if (said(QLatin1String("could not connect to display")) ||
        said(QLatin1String("failed to create wl_display"))) {
        return true;
    }
    return !environmentNamesDisplay &&
           !said(QLatin1String("could not find the qt platform plugin"));
}

QString ApplicationNameFromPath(const QString& programPath) {
    QString name = programPath.mid(programPath.lastIndexOf(u'/') + 1);
    if (const qsizetype point = name.indexOf(u'.'); point >= 0) name.truncate(point);
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

int RunWithToolkit(char* programPath, const std::function<int()>& windows) {
    // Fractional scale factors are kept as they are, so the window scales
    // uniformly on any screen density.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    // The toolkit sees only the program's name: no argument changes anything.
    int argc = 1;
    char* argv[] = {programPath, nullptr};

    QList<HeldMessage> held;
    heldMessages = &held;
    QtMessageHandler previous = qInstallMessageHandler(HoldWhileStarting);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    for (const HeldMessage& message : held)
        std::fprintf(stderr, "%s\n", message.output.constData());

    QApplication::setApplicationName(ApplicationNameFromPath(QString::fromLocal8Bit(programPath)));
    return windows();
}

int Run(char* programPath) {
    return RunWithToolkit(programPath, [] {
        TFrmMain window;
        FrmMain = &window;
        window.show();
        const int code = QApplication::exec();
        FrmMain = nullptr;
        return code;
    });
}

}  // namespace app
