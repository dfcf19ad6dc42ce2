#include "trainer/faults.h"

#include <algorithm>

namespace trainer {

namespace {

bool ArmedOfKind(const Plant& plant, const Exercise& exercise, FaultKind kind) {
    for (std::size_t i = 0; i < plant.Faults.size() && i < exercise.Faults.size(); ++i)
        if (plant.Faults[i].Armed && exercise.Faults[i].Kind == kind) return true;
    return false;
}

bool AnyArmed(const Plant& plant) {
    return std::any_of(plant.Faults.begin(), plant.Faults.end(),
                       [](const ActiveFault& f) { return f.Armed; });
}

// The designed tick's own end of a discharge.
void EndDischarge(sim::Weigher& w, double reading) {
    w.Discharging = false;
    w.Weight = reading;
    w.LastEvent = design::Event::Emptied;
}

// The change a fault of that kind makes after a tick; whether it changed
// anything.
bool CorrectTick(FaultKind kind, sim::Weigher& w, Plant& plant, const BeforeTick& b) {
    const bool doseEnded = b.Dosing && !w.Dosing;
    const bool dischargeEnded = b.Discharging && !w.Discharging;
    switch (kind) {
        case FaultKind::NoFeed:
            // The tick added a step that never came. A tick that reached the
            // dose, or emptied the hopper to the residue, stands.
            if (!(b.Dosing && w.Dosing) || dischargeEnded) return false;
            w.Weight -= sim::kDoseStep;
            return true;
        case FaultKind::BottomGateJammed:
            // Nothing leaves through the gate; a tick that ended the
            // discharge stands.
            if (!(b.Discharging && w.Discharging)) return false;
            w.Weight += sim::kDischargeStep;
            return true;
        case FaultKind::TopGateStuckOpen:
            // The tick stopped at the dose and cut the load to it; the gate
            // stays open and the feed runs on until СТОП.
            if (doseEnded) {
                w.Weight += b.Weight + sim::kDoseStep - sim::kDose;
                plant.Overflowing = true;
                return true;
            }
            if (plant.Overflowing && !w.Dosing) {
                w.Weight += sim::kDoseStep;
                return true;
            }
            return false;
        case FaultKind::ZeroDrift:
            // Shows on the readout from its onset; the hopper's emptying is
            // corrected for every fault below.
            return false;
    }
    return false;
}

}  // namespace

FaultNews AfterTick(sim::Weigher& w, Plant& plant, const Exercise& exercise, const BeforeTick& b,
                    const sim::RegionalSettings& settings) {
    FaultNews news;
    if (!AnyArmed(plant) && plant.OffsetKg == 0.0 && !plant.Overflowing) return news;
    bool changed = false;
    for (std::size_t i = 0; i < plant.Faults.size() && i < exercise.Faults.size(); ++i) {
        ActiveFault& fault = plant.Faults[i];
        if (!fault.Armed) continue;
        if (!CorrectTick(exercise.Faults[i].Kind, w, plant, b)) continue;
        changed = true;
        if (!fault.Shown) {
            fault.Shown = true;
            news.Shown.push_back(static_cast<int>(i));
        }
    }
    // The hopper empties when its true load reaches the residue, whatever
    // the readout says.
    const double emptyReading = sim::kStartWeight + plant.OffsetKg;
    if (w.Discharging && !(w.Weight >= emptyReading)) {
        EndDischarge(w, emptyReading);
        changed = true;
    } else if (b.Discharging && !w.Discharging && w.Weight != emptyReading) {
        w.Weight = emptyReading;
        changed = true;
    }
    if (w.Weight - plant.OffsetKg > kHopperBrim) {
        w.Weight = kHopperBrim + plant.OffsetKg;
        changed = true;
        if (!plant.BrimTold) news.Brim = plant.BrimTold = true;
    }
    if (!plant.OverDoseTold && w.Weight - plant.OffsetKg > sim::kDose)
        news.OverDose = plant.OverDoseTold = true;
    if (changed) {
        sim::RefreshLevel(w, settings);
        sim::SetTara(w);
    }
    return news;
}

FaultNews AfterCommand(sim::Weigher&, Plant& plant, const Exercise&, sim::Command command,
                       const sim::RegionalSettings&) {
    // Neither change moves the console: СТОП stops the feed itself, so a
    // gate stuck open lets nothing more through; a tare zeroes the reading
    // with the offset in it, which absorbs the offset.
    if (command == sim::Command::Stop) plant.Overflowing = false;
    if (command == sim::Command::Tare) plant.OffsetKg = 0.0;
    return {};
}

bool BeginFault(sim::Weigher& w, Plant& plant, const Exercise& exercise, int index,
                const sim::RegionalSettings& settings) {
    ActiveFault& fault = plant.Faults[static_cast<std::size_t>(index)];
    const Fault& data = exercise.Faults[static_cast<std::size_t>(index)];
    fault.Armed = true;
    if (data.Kind != FaultKind::ZeroDrift) return false;
    plant.OffsetKg += data.OffsetKg;
    w.Weight += data.OffsetKg;
    sim::RefreshLevel(w, settings);
    sim::SetTara(w);
    fault.Shown = true;
    return true;
}

void EndFault(sim::Weigher& w, Plant& plant, const Exercise& exercise, int index,
              const sim::RegionalSettings& settings) {
    ActiveFault& fault = plant.Faults[static_cast<std::size_t>(index)];
    const Fault& data = exercise.Faults[static_cast<std::size_t>(index)];
    fault.Armed = false;
    fault.Ended = true;
    switch (data.Kind) {
        case FaultKind::ZeroDrift: {
            // What a tare has not absorbed leaves the readout.
            const double left = std::min(data.OffsetKg, plant.OffsetKg);
            if (left == 0.0) return;
            plant.OffsetKg -= left;
            w.Weight -= left;
            sim::RefreshLevel(w, settings);
            sim::SetTara(w);
            return;
        }
        case FaultKind::TopGateStuckOpen:
            plant.Overflowing = false;
            return;
        case FaultKind::NoFeed:
        case FaultKind::BottomGateJammed:
            return;
    }
}

trainer::Load LoadNow(const sim::Weigher& w, const Plant& plant) {
    return {w.Weight - plant.OffsetKg, w.Weight};
}

GateState TopGateNow(const sim::Weigher& w, const Plant& plant, const Exercise&) {
    const bool shown = w.Display.OpnBoltTopImageVisible;
    return {shown, shown || plant.Overflowing};
}

GateState BottomGateNow(const sim::Weigher& w, const Plant& plant, const Exercise& exercise) {
    const bool shown = w.Display.OpnBoltBotImageVisible;
    return {shown, shown && !ArmedOfKind(plant, exercise, FaultKind::BottomGateJammed)};
}

std::string TrainerAnnouncement(const sim::Weigher& w, const FaultNews& news) {
    std::string text;
    switch (w.LastEvent) {
        case design::Event::DoseReached:
            text = sim::WithReadout(kDoseReachedPhrase, w);
            break;
        case design::Event::Stopped:
            text = sim::WithReadout(kStoppedPhrase, w);
            break;
        default:
            text = sim::Announcement(w);
            break;
    }
    for (const auto& [told, phrase] :
         {std::pair{news.OverDose, kOverDosePhrase}, std::pair{news.Brim, kBrimPhrase}}) {
        if (!told) continue;
        if (text.empty()) {
            text = sim::WithReadout(phrase, w);
        } else {
            // The readout is already said: the phrase's words alone.
            std::string_view words = phrase.substr(0, phrase.find(", {weight}"));
            text.append(". ").append(words);
        }
    }
    return text;
}

}  // namespace trainer
