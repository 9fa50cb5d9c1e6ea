// How the engine reports a failure it cannot absorb. The engine never shows anything: it builds
// an ErrorInfo and asks the installed hook, then honours the answer at the point of failure
// (Retry: the operation is attempted again; Default: it returns its default result and the
// program goes on). The screen's error handler installs itself here at start-up; until then
// the default hook writes the description to standard error and ends with exit code 1.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

// Generic error classes the handler acts on.
enum GenCode : int {
  kGenZeroDiv = 5,
  kGenNoVariable = 14,  // a name no variable (a form's edit buffer) has
  kGenOpen = 21,       // open failure (missing, unreadable, damaged file)
  kGenCreate = 20,
  kGenRead = 22,
  kGenWrite = 23,
  kGenCorruption = 24,
  kGenDataType = 33,   // a value of the wrong type for a field
  kGenDataWidth = 34,  // a number too wide for its field
  kGenNoTable = 35,    // operation on an area with no open table
  kGenNoField = 36,    // field name not in the table
  kGenAppendLock = 40,
  kGenCopy = 41,
  kGenExclusive = 42,  // compacting or emptying a table that is not opened exclusively
};

// Every failure the engine raises carries the subsystem "DBFENG" and the subcode
// 1000 + its generic code (1021 an open failure, 1034 a number too wide, ...).
struct ErrorInfo {
  int genCode = 0;
  int osCode = 0;             // errno of the failure, 0 when none
  int severity = 2;           // above 1: error; 1 or less: warning
  std::string subsystem = "DBFENG";
  std::optional<int> subCode;
  std::string description;
  std::string fileName;
  std::string operation;
  bool canRetry = false;
  bool canDefault = false;
};

enum class ErrorAnswer { Retry, Default };

using ErrorHook = std::function<ErrorAnswer(const ErrorInfo&)>;

// Installs the hook (an empty function restores the default hook).
void setErrorHook(ErrorHook hook);

// A fault the program mended by itself that still leaves a trace for whoever looks after the
// shop (records an unfinished append left beyond a table's header count, a damaged journal set
// aside): nothing is asked and the program goes on. The screen's error handler writes it to
// error.log; until one is installed it goes to standard error.
using NoticeHook = std::function<void(const ErrorInfo&)>;

// Installs the notice hook (an empty function restores the default one).
void setNoticeHook(NoticeHook hook);

// Hands the notice to the notice hook. Error captures and watches do not see notices.
void notice(const ErrorInfo& info);

// Hands the failure to the hook and returns its answer. An answer the failure does not allow
// (Retry without canRetry, Default without canDefault) ends the program with exit code 1.
ErrorAnswer raiseError(const ErrorInfo& info);

// Inside its scope the failures the engine raises are recorded rather than handed to the hook,
// and answered with the operation's default result: a routine that must report a failure in
// its own words (and keep what it was replacing) runs the operation under one and then asks
// failed(). Scopes nest; the hook in force before is put back at the end.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  bool failed() const { return failed_; }
  const ErrorInfo& first() const { return first_; }  // the first failure recorded

 private:
  ErrorHook previous_;
  bool failed_ = false;
  ErrorInfo first_;
};

// Inside its scope every failure still goes to the hook in force; gaveUp() tells whether one
// was answered Default, so that the operation went on without having done its work.
class ErrorWatch {
 public:
  ErrorWatch();
  ~ErrorWatch();
  ErrorWatch(const ErrorWatch&) = delete;
  ErrorWatch& operator=(const ErrorWatch&) = delete;

  bool gaveUp() const { return gaveUp_; }

 private:
  ErrorHook previous_;
  bool gaveUp_ = false;
};

// The station-wide network-error flag: set when the last open met a sharing conflict or the
// last append was blocked by another station; cleared at the start of every open and append.
bool networkError();
void setNetworkError(bool value);

}  // namespace engine
