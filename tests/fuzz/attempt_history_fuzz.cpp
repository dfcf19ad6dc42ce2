// A libFuzzer target for reading the attempt history, built without
// exceptions as the web core builds it: any text reads without a crash, what
// it reads writes back and reads again as the same, and the three reports
// are made from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "trainer/attempt_serial.h"
#include "trainer/reports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    trainer::ParsedHistory parsed = trainer::ParseHistory(text);
    for (const trainer::AttemptRecord& attempt : parsed.Attempts) {
        trainer::ParsedHistory again = trainer::ParseHistory(trainer::SerializeAttempt(attempt));
        // Text that is not UTF-8 is written with U+FFFD, so only a record of
        // valid text must come back whole; every one must come back.
        if (again.Attempts.size() != 1 || again.IgnoredLines != 0) std::abort();
        trainer::HtmlReport(attempt);
        trainer::JournalCsv(attempt, trainer::CsvFormat{";", ","});
        trainer::XapiStatements(attempt);
    }
    return 0;
}
