// Where the desktop's diagnostics go besides standard error.
//
// POSIX form diagnostics_log.cpp: nowhere else; a terminal or the desktop's
// journal has them. Windows form diagnostics_log_windows.cpp: a program
// started from the Explorer has no console, so standard error is also
// copied into %APPDATA%\Quillet\quillet.log (begun afresh each run), and
// "Quillet could not start: ..." is shown in a message box as well.
#pragma once

#include "platform/start_up.h"

void start_diagnostics_log();
// A StartUpSteps::report_failure.
void show_start_up_failure(StartUpFailure failure);
