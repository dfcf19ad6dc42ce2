#include "ui/trainer/trainer_program.h"

#include <QApplication>
#include <QEvent>

#include "trainer/durable_file.h"
#include "ui/frm_main.h"
#include "ui/trainer/core_session.h"
#include "ui/trainer/trainer_window.h"

namespace ui::trainer {

namespace {

// Closes one window when the other closes: the two are one program.
class ClosesWith : public QObject {
public:
    ClosesWith(QWidget& watched, QWidget& other) : QObject(&watched), other_(other) {
        watched.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && other_.isVisible()) other_.close();
        return false;
    }

private:
    QWidget& other_;
};

}  // namespace

int RunTrainer() {
    TFrmMain console;
    CoreCatalogue catalogue(StandardExerciseFolders(), console.settings(), TFrmMain::SystemClock);
    ::trainer::AttemptStore store(::trainer::AttemptsDirectory(::trainer::UserDataDirectory()));
    TrainerWindow trainer(console, catalogue, std::move(store));
    new ClosesWith(console, trainer);
    new ClosesWith(trainer, console);
    // Placed before it is shown, so that it opens there.
    trainer.placeBesideConsole();
    console.show();
    trainer.show();
    return QApplication::exec();
}

}  // namespace ui::trainer
