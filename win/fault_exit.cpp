/*
 * Ends the process from an unhandled-exception filter, with the exception's code as exit code, or
 * 1 when no record comes.
 */
#include "win/fault_exit.h"

#include <windows.h>

namespace win {

namespace {

LONG WINAPI EndWithFaultCode(EXCEPTION_POINTERS* fault) {
    TerminateProcess(GetCurrentProcess(),
                     fault && fault->ExceptionRecord ? fault->ExceptionRecord->ExceptionCode : 1);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void EndWithFaultCodeOnCrash() { SetUnhandledExceptionFilter(EndWithFaultCode); }

}  // namespace win
