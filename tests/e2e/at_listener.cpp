// A stand-in for assistive technology: switches accessibility on for the
// session, as a screen reader does, registers for focus events with the
// AT-SPI registry and stays until it is ended. While it listens, Qt's AT-SPI
// bridge holds every key event of a Qt program and re-posts a copy of it
// after the registry's answer (ui/key_repeat.h). Prints "listening" once
// registered.
//
// Usage: at_listener (in a session with a D-Bus session bus)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        std::fputs("at_listener: no session bus\n", stderr);
        return 1;
    }
    QDBusInterface status("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                          session);
    const QDBusMessage enabled =
        status.call("Set", "org.a11y.Status", "IsEnabled", QVariant::fromValue(QDBusVariant(true)));
    if (enabled.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "at_listener: cannot enable accessibility: %s\n",
                     qPrintable(enabled.errorMessage()));
        return 1;
    }
    QDBusInterface bus("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", session);
    const QDBusReply<QString> address = bus.call("GetAddress");
    if (!address.isValid()) {
        std::fprintf(stderr, "at_listener: no AT-SPI bus: %s\n",
                     qPrintable(address.error().message()));
        return 1;
    }
    QDBusConnection a11y = QDBusConnection::connectToBus(address.value(), "a11y");
    QDBusInterface registry("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                            "org.a11y.atspi.Registry", a11y);
    const QDBusMessage registered = registry.call("RegisterEvent", QString("focus:"));
    if (registered.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "at_listener: the registry refused: %s\n",
                     qPrintable(registered.errorMessage()));
        return 1;
    }
    std::puts("listening");
    std::fflush(stdout);
    return application.exec();
}
