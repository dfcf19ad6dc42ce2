/*
 * Turns journal data into text: an ASCII code for an event, a Russian line for a reader, and an
 * ISO 8601 timestamp. The functions do not call one another and keep no state; the Russian line
 * takes command names from CommandName and fault names from a list the caller passes in.
 */
#include "trainer/journal.h"

#include <cstdio>
#include <cstdlib>

#include "trainer/exercise.h"

namespace trainer {

// With no default case, a compiler can warn when a new event lacks a code. EndedByTrainee leaves
// the switch, and the final return also answers for a value outside the enumeration.
std::string_view JournalEventCode(JournalEvent event) {
    switch (event) {
        case JournalEvent::Started:
            return "started";
        case JournalEvent::Command:
            return "command";
        case JournalEvent::DoseReached:
            return "doseReached";
        case JournalEvent::Emptied:
            return "emptied";
        case JournalEvent::OverDose:
            return "overDose";
        case JournalEvent::Brim:
            return "brim";
        case JournalEvent::FaultOnset:
            return "faultOnset";
        case JournalEvent::FaultShown:
            return "faultShown";
        case JournalEvent::FaultEnded:
            return "faultEnded";
        case JournalEvent::GoalReached:
            return "goalReached";
        case JournalEvent::TimeUp:
            return "timeUp";
        case JournalEvent::EndedByTrainee:
            break;
    }
    return "endedByTrainee";
}

std::string JournalEventText(const JournalEntry& entry,
                             const std::vector<std::string>& faultNames) {
    const auto fault = [&](std::string_view what) {
        // An index that is negative or past the end of faultNames gives an empty name, so the list
        // is not read out of range.
        std::string name =
            entry.FaultIndex >= 0 && static_cast<std::size_t>(entry.FaultIndex) < faultNames.size()
                ? faultNames[static_cast<std::size_t>(entry.FaultIndex)]
                : std::string();
        return "Неисправность «" + name + "» " + std::string(what);
    };
    switch (entry.Event) {
        case JournalEvent::Started:
            return "Начало упражнения";
        case JournalEvent::Command:
            // An entry that carries no command gives empty text.
            return entry.Command ? std::string(CommandName(*entry.Command)) : std::string();
        case JournalEvent::DoseReached:
            return "Доза набрана";
        case JournalEvent::Emptied:
            return "Бункер выгружен";
        case JournalEvent::OverDose:
            return "Вес выше дозы";
        case JournalEvent::Brim:
            return "Бункер переполнен";
        case JournalEvent::FaultOnset:
            return fault("началась");
        case JournalEvent::FaultShown:
            return fault("проявилась");
        case JournalEvent::FaultEnded:
            return fault("закончилась");
        case JournalEvent::GoalReached:
            return "Цель достигнута";
        case JournalEvent::TimeUp:
            return "Время вышло";
        case JournalEvent::EndedByTrainee:
            break;
    }
    return "Упражнение завершено обучаемым";
}

std::string IsoLocalTime(const sim::LocalTime& t, int utcOffsetMinutes) {
    // The sign is printed apart from the digits, since -30 / 60 is 0 and would lose the minus: -30
    // gives -00:30, and -210 gives -03:30. The remainder by 100 holds the hours to two digits.
    const int offset = std::abs(utcOffsetMinutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.Year, t.Month,
                  t.Day, t.Hour, t.Minute, t.Second, utcOffsetMinutes < 0 ? '-' : '+',
                  offset / 60 % 100, offset % 60);
    return text;
}

}  // namespace trainer
