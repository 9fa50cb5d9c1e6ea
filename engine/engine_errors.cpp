/*
 * Fills one common record for file failures and usage failures, raises it through the hook, and
 * turns the answer into the flag that drives a retry loop.
 */
#include "engine/engine_errors.h"

#include "engine/file_system.h"

namespace engine {
namespace {

ErrorInfo infoFor(int genCode, int osCode, const std::string& description, const std::string& fileName,
                  const std::string& operation) {
  ErrorInfo info;
  info.genCode = genCode;
  info.osCode = osCode;
  info.severity = 2;
  info.subsystem = "DBFENG";
  info.subCode = 1000 + genCode;
  info.description = description;
  info.fileName = fileName;
  info.operation = operation;
  return info;
}

}  // namespace

bool retryAfter(const Status& status, const std::string& fileName) {
  if (status.ok()) return false;
  ErrorInfo info = infoFor(status.genCode, status.osCode, status.description, fileName, status.operation);
  info.canRetry = true;
  info.canDefault = true;
  return raiseError(info) == ErrorAnswer::Retry;
}

bool readAllOrRaise(int fd, const std::string& fileName, std::string& text) {
  int err;
  // The hook is asked only after a nonzero error. A Default answer ends the loop with err still
  // set, so the result is false.
  while ((err = readAll(fd, text)) != 0 && retryAfter(Status::failure(kGenRead, err, "read", "Read error"), fileName)) {
  }
  return err == 0;
}

void raiseUsage(int genCode, const std::string& description, const std::string& fileName,
                const std::string& operation) {
  ErrorInfo info = infoFor(genCode, 0, description, fileName, operation);
  // canRetry stays false, so a Retry answer ends the program inside raiseError.
  info.canDefault = true;
  raiseError(info);
}

}  // namespace engine
