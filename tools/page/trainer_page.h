// trainer.html from the console's page: the same console, unchanged, with
// the trainer's panel beside it (below it on a touch screen), its own
// scripts and its own WebAssembly core.
#pragma once

#include <QString>

// The trainer's page made from index.html's text; empty when that text
// lacks a place the trainer's parts go.
QString TrainerPage(const QString& consolePage);
