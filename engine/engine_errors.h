// Hands engine failures to the error hook with a filled ErrorInfo.
#pragma once

#include <string>

#include "engine/error_hook.h"
#include "engine/status.h"

namespace engine {

// Raises a failed file operation (retry and default allowed); answers true when the hook
// asks for another attempt.
bool retryAfter(const Status& status, const std::string& fileName);

// The whole open file (engine::readAll); a failed read is raised (retry and default allowed)
// and read again while the hook asks for another attempt. False when the file was not read.
bool readAllOrRaise(int fd, const std::string& fileName, std::string& text);

// Raises a usage failure (no table, unknown field, wrong type, number too wide): only the
// default result is allowed, so the caller goes on with it.
void raiseUsage(int genCode, const std::string& description, const std::string& fileName,
                const std::string& operation);

}  // namespace engine
