// dozator-trainer: the operator console and, beside it, the trainer.
#include "app/application.h"
#include "ui/trainer/trainer_program.h"

int main(int, char** argv) { return app::RunWithToolkit(argv[0], ui::trainer::RunTrainer); }
