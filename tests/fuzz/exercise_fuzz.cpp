// libFuzzer entry for the exercise loader, built without exceptions as the
// web core is: any text either loads or gives one message naming the file;
// an exercise that loads is then run for a while, with the input's bytes
// as the trainee's clicks, and debriefed. Nothing may crash, leak, hang or
// end the process.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "trainer/loader.h"
#include "trainer/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const trainer::LoadResult result =
        trainer::LoadExercise(text, "fuzz.json", trainer::Origin::User);
    if (const trainer::LoadError* error = std::get_if<trainer::LoadError>(&result)) {
        if (error->Message.find("«fuzz.json»") == std::string::npos) __builtin_trap();
        return 0;
    }
    const trainer::Exercise& exercise = std::get<trainer::Exercise>(result);
    trainer::Session session = trainer::StartSession(exercise, {"Фаззер", {}, 0, {}});
    for (std::size_t i = 0; i < size && i < 300; ++i) {
        const unsigned byte = data[i];
        if (byte % 8 < 5)
            trainer::Click(session, static_cast<sim::Command>(byte % 8), {});
        else
            trainer::Tick(session, {});
    }
    const trainer::Debrief debrief = trainer::MakeDebrief(session);
    if (debrief.Score < 0 || debrief.Score > 100) __builtin_trap();
    for (const trainer::Finding& f : debrief.Findings)
        if (f.EntryIndex >= static_cast<int>(session.Journal.size())) __builtin_trap();
    return 0;
}
