// Freeze and speed: pause, ×1, ×2 and ×5 as one group of radio buttons,
// disabled where the exercise does not allow them.
#pragma once

#include <QGroupBox>
#include <functional>

class QButtonGroup;

namespace ui::trainer {

class SpeedControl : public QGroupBox {
    Q_OBJECT

public:
    // The speeds offered; 0 is the pause.
    static constexpr int kSpeeds[] = {0, 1, 2, 5};

    explicit SpeedControl(QWidget* parent = nullptr);

    int speed() const;
    // Enables the buttons of the speeds allowed and disables the others.
    void allow(const std::function<bool(int speed)>& allowed);
    // Checks the speed's button without telling the listeners, which hear
    // only the trainee's choices; a speed not offered is ignored.
    void showSpeed(int speed);

signals:
    void speedChosen(int speed);

private:
    QButtonGroup* group_ = nullptr;
};

}  // namespace ui::trainer
