/*
 * Maps the enum values of commands, faults and findings to fixed strings: ASCII codes, plus
 * Russian names for commands and findings. The functions share no state and don't call each other.
 * Each returns a view of a string literal, so the result stays valid for the whole run and needs
 * no owner.
 */
#include "trainer/exercise.h"
#include "trainer/journal.h"

namespace trainer {

std::string_view CommandCode(sim::Command command) {
    switch (command) {
        case sim::Command::Start:
            return "start";
        case sim::Command::Stop:
            return "stop";
        case sim::Command::Tare:
            return "tare";
        case sim::Command::Open:
            return "open";
        case sim::Command::Close:
            // The last enumerator leaves the switch, so the closing return serves both it and a
            // value outside the enum, and no path ends without a result. A new enumerator needs
            // its own case, or it would come out as "close".
            break;
    }
    return "close";
}

std::string_view CommandName(sim::Command command) {
    switch (command) {
        case sim::Command::Start:
            return "ПУСК";
        case sim::Command::Stop:
            return "СТОП";
        case sim::Command::Tare:
            return "ТАРА";
        case sim::Command::Open:
            return "ОТКРЫТЬ";
        case sim::Command::Close:
            break;
    }
    return "ЗАКРЫТЬ";
}

std::string_view FaultKindCode(FaultKind kind) {
    switch (kind) {
        case FaultKind::NoFeed:
            return "noFeed";
        case FaultKind::TopGateStuckOpen:
            return "topGateStuckOpen";
        case FaultKind::BottomGateJammed:
            return "bottomGateJammed";
        case FaultKind::ZeroDrift:
            break;
    }
    return "zeroDrift";
}

std::string_view FindingKindCode(FindingKind kind) {
    switch (kind) {
        case FindingKind::Omitted:
            return "omitted";
        case FindingKind::WrongOrder:
            // The code isn't always the enumerator's spelling: WrongOrder gives "order",
            // PoorResult "poor", LateReaction "late" and OverTime "time".
            return "order";
        case FindingKind::Extra:
            return "extra";
        case FindingKind::Unsafe:
            return "unsafe";
        case FindingKind::PoorResult:
            return "poor";
        case FindingKind::LateReaction:
            return "late";
        case FindingKind::OverTime:
            break;
    }
    return "time";
}

std::string_view FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::Omitted:
            return "Пропущен шаг";
        case FindingKind::WrongOrder:
            return "Нарушен порядок";
        case FindingKind::Extra:
            return "Лишний шаг";
        case FindingKind::Unsafe:
            return "Опасное действие";
        case FindingKind::PoorResult:
            return "Плохой результат";
        case FindingKind::LateReaction:
            return "Запоздалая реакция";
        case FindingKind::OverTime:
            break;
    }
    return "Превышено время";
}

}  // namespace trainer
