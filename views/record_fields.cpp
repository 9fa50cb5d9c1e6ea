/*
 * Builds columns and bindings as closures that keep only a field's name or position and go through
 * engine::db() at each call.
 */
#include "views/record_fields.h"

#include "engine/workspace.h"

namespace views {

toolkit::GridColumn fieldColumn(std::string_view name, std::string heading) {
  auto& d = engine::db();
  toolkit::GridColumn c;
  std::string fieldName(name);
  if (d.used()) {
    // An unknown name keeps the caller's spelling; a found one takes the table's.
    if (const int pos = d.fieldPos(name); pos > 0) fieldName = d.fieldName(pos);
  }
  c.heading = heading.empty() ? fieldName : std::move(heading);
  c.value = [fieldName] { return engine::db().get(fieldName); };
  return c;
}

toolkit::GridColumn fieldColumn(int position, std::string heading) {
  auto& d = engine::db();
  toolkit::GridColumn c;
  c.heading = heading.empty() && d.used() ? d.fieldName(position) : std::move(heading);
  c.value = [position] { return engine::db().fieldGet(position); };
  return c;
}

toolkit::Binding fieldBinding(std::string fieldName) {
  // Both closures need the name after fieldName is moved into the binding.
  std::string field = fieldName;
  return toolkit::Binding(
      std::move(fieldName), [field] { return engine::db().get(field); },
      [field](const core::Value& v) { engine::db().put(field, v); });
}

}  // namespace views
