// What the trainer window writes: its fixed texts, the journal's cells, the
// state line, an attempt in the history list and the debrief as text, all
// Russian, made from the session and the attempt record alone.
#pragma once

#include <string>
#include <vector>

#include "sim/regional.h"
#include "trainer/attempt_record.h"
#include "trainer/attempt_store.h"
#include "trainer/session.h"

namespace win {

inline constexpr wchar_t kTrainerTitle[] = L"Дозатор — тренажёр";
inline constexpr char kChooseText[] =
    "Введите имя, выберите упражнение и нажмите «Начать» (F5).\r\n"
    "Клавиши: F5 — начать, F6 — пауза, F7 — ×1, F8 — ×2, F9 — ×5, "
    "F2 — сказать состояние, F3 — завершить.";
inline constexpr char kNameNeededText[] = "Введите имя обучаемого, затем начните упражнение.";
inline constexpr char kNotKeptText[] =
    "Внимание: попытка не сохраняется (папка истории недоступна).";
inline constexpr char kNotSavedText[] = "Файл не удалось сохранить.";
inline constexpr char kNotStartedText[] = "Упражнение не начато.";

// One journal row: the exercise time, the local time, the event, the load
// before and after, the top gate and the bottom gate.
std::vector<std::string> JournalCells(const trainer::EntryRecord& entry,
                                      const sim::RegionalSettings& settings);

// "Время упражнения: 12 с. " and the core's state text.
std::string StateLine(const trainer::Session& session);

// "03.01.2027 14:50 · Полный цикл · Иванов · прервана · 5 записей, до 17 с".
std::string HistoryLine(const trainer::StoredAttempt& attempt);

// The verdict, the end, the findings, the steps beside the model and the
// plot in words; for an attempt with no outcome, that it was interrupted
// and how far its journal goes.
std::string DebriefText(const trainer::AttemptRecord& record);

}  // namespace win
