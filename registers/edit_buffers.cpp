/*
 * Keeps the buffers in a map searched by exact name. Both accessors report a miss through the
 * engine's error hook and then still give back a usable reference, so callers test nothing.
 */
#include "registers/edit_buffers.h"

#include "engine/error_hook.h"

namespace registers {
namespace {

void raiseMissing(std::string_view name) {
  engine::ErrorInfo e;
  e.genCode = engine::kGenNoVariable;
  e.subsystem = "BASE";
  e.subCode = 1000 + engine::kGenNoVariable;
  e.description = "Edit buffer does not exist";
  e.operation = std::string(name);
  e.canDefault = true;
  engine::raiseError(e);
}

}  // namespace

void Buffers::define(const std::string& name, core::Value value) { values_[name] = std::move(value); }

bool Buffers::has(std::string_view name) const { return values_.find(name) != values_.end(); }

core::Value& Buffers::operator[](std::string_view name) {
  auto it = values_.find(name);
  if (it != values_.end()) return it->second;
  raiseMissing(name);
  // Blanked on each miss, because all misses share this one object and a later one must not read
  // what was written through an earlier one.
  scratch_ = core::Value();
  return scratch_;
}

const core::Value& Buffers::at(std::string_view name) const {
  static const core::Value kBlank;
  auto it = values_.find(name);
  if (it != values_.end()) return it->second;
  raiseMissing(name);
  return kBlank;
}

}  // namespace registers
