#include "sim/console_model.h"

namespace sim {

ConsoleModel& PlainRules() {
    static ConsoleModel plain;
    return plain;
}

}  // namespace sim
