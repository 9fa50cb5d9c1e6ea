// The program's one error handler: failures the program does not handle where they occur come
// here (the engine through its error hook, divisions through divide()). Three kinds are
// absorbed quietly; any other asks the user to leave, retry or take the default result, and
// leaving shows the call chain, appends a report to "error.log" in the current folder and
// ends the program with exit code 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/error_hook.h"

namespace toolkit {

// Installs errorHandler as the engine's error hook and logNotice as its notice hook. Runs once
// at start-up.
void ERRORSYS();

// A notice (a fault mended without asking) appended to "error.log" as a report, with no dialog.
void logNotice(const engine::ErrorInfo& notice);

// The handler. Answers Retry ("Ignorar") or Default ("Normal", and the absorbed kinds), or
// ends the program through programExit(1) ("Sair").
engine::ErrorAnswer errorHandler(const engine::ErrorInfo& error);

// How the program ends when its terminal hangs up (the window closed, the display lost, the
// terminal's input closed; `signal` the SIGHUP or SIGTERM behind it, 0 for none): through its
// normal exit with code 128 + signal, or 0. While an error's dialogs are up the end is the
// dialog's "Sair": its report is appended to "error.log" and the code is 1 (128 + signal after
// a signal).
[[noreturn]] void endAfterHangUp(int signal);

// a / b, where a division by zero goes to the error hook as generic code 5 and yields 0.
double divide(double a, double b);

// Shows the message and a row of options; answers the number of the option chosen (from 1), 0
// when the user pressed Esc. A message wider than the window is wrapped at blanks over as many
// rows as it needs, the window growing with it, so it is always read whole.
int XALERT(std::string_view message, const std::vector<std::string>& options);

// Module name of the routine `level` call levels out from the innermost running one (0),
// padded with blanks to 15 characters (longer names stay whole); blanks when no routine runs
// at that level.
std::string XPROCFILE(int level);

// The report lines of an error: the message text, then one "Chamada de :-" line per running
// routine, innermost first.
std::vector<std::string> errorReport(const std::string& message);

// Appends the report to "error.log" in the working folder, after the line naming the current
// table's filter (data_hooks.h) and followed by a rule, in one write.
void appendToErrorLog(const std::vector<std::string>& lines);

// The message text of an error (without the DOS code).
std::string errorMessage(const engine::ErrorInfo& error);

}  // namespace toolkit
