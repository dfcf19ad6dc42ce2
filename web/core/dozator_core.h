// The functions the WebAssembly core exports to JavaScript, for C++ callers
// (the native equivalence test). What each does is described at the top of
// dozator_core.cpp.
#pragma once

extern "C" {
void dz_settings(const char* decimalSeparator, const char* shortDatePattern,
                 const char* longTimePattern, const char* am, const char* pm);
void dz_settings_names(const char* kind, const char* names);
void dz_create(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
               int millisecond);
void dz_tick(int year, int month, int day, int dayOfWeek, int hour, int minute, int second,
             int millisecond);
void dz_command(const char* name);
void dz_focus(const char* name);
const char* dz_records();
}
