/*
 * Builds one exclusive group of radio buttons whose ids are the speeds themselves, so checkedId
 * reads back as a speed and button(speed) finds the button to check or enable. It starts at ×1.
 */
#include "ui/trainer/speed_control.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <functional>

namespace ui::trainer {

SpeedControl::SpeedControl(QWidget* parent) : QGroupBox(QStringLiteral("Скорость"), parent) {
    setObjectName("Speed");
    group_ = new QButtonGroup(this);
    auto* layout = new QHBoxLayout(this);
    for (const int speed : kSpeeds) {
        auto* button = new QRadioButton(
            speed == 0 ? QStringLiteral("Пауза") : QStringLiteral("×%1").arg(speed), this);
        button->setObjectName(QStringLiteral("Speed%1").arg(speed));
        group_->addButton(button, speed);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    group_->button(1)->setChecked(true);
    // idClicked comes from a click and not from setChecked, so showSpeed can follow a change made
    // elsewhere without starting another.
    connect(group_, &QButtonGroup::idClicked, this, &SpeedControl::speedChosen);
}

int SpeedControl::speed() const { return group_->checkedId(); }

void SpeedControl::allow(const std::function<bool(int speed)>& allowed) {
    for (const int speed : kSpeeds) group_->button(speed)->setEnabled(allowed(speed));
}

void SpeedControl::showSpeed(int speed) {
    if (QAbstractButton* button = group_->button(speed)) button->setChecked(true);
}

}  // namespace ui::trainer
