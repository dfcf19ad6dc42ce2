// The functions the WebAssembly core exports to JavaScript, for C++ callers
// (the native equivalence test). What each does is described at the top of
// dozator_core.cpp.
#pragma once

extern "C" {
void dz_settings_reset();
void dz_settings_from_patterns(const char* decimalSeparator, const char* shortDatePattern,
                               const char* longTimePattern, const char* am, const char* pm);
void dz_settings_set_name(int kind, int index, const char* name);
void dz_create(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
               int millisecond);
void dz_tick(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
             int millisecond);
void dz_command(int command);
const char* dz_records();
}
