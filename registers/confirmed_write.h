// The write of a record the operator confirmed in a form, safe against other stations: the
// record is locked and read again, a record another station deleted meanwhile is refused, only
// the fields the operator changed are written (what other stations changed in the others
// stays), and a value that does not fit its field is refused before anything is written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp850.h"
#include "core/value.h"
#include "engine/workspace.h"

namespace registers {

namespace refusal_texts {
using namespace core::literals;
inline constexpr std::string_view kDeletedMeanwhile = "Este registro foi excluído por outra estação."_cp;
}  // namespace refusal_texts
using refusal_texts::kDeletedMeanwhile;

// Takes the current record's lock, which reads the record again, and answers why the record may
// no longer be written as the operator confirmed it, with the lock given back: another station
// deleted it meanwhile (kDeletedMeanwhile), or `changedMeanwhile`, asked on the record as read
// again, answers a reason. Empty when it may be written (it stays locked).
std::string_view lockAsShown(const std::function<std::string_view()>& changedMeanwhile = {});

// lockAsShown with no other condition; a refusal is told to the operator (false: the caller
// writes nothing).
bool lockLiveRecord();

// Tells the operator why nothing was written: the lines of refusalLines in a notice box.
void refuseChanged(std::string_view why);
std::vector<std::string> refusalLines(std::string_view why);

// One field of a confirmed form: what the form showed, what the operator left, and how that is
// stored (empty: as it stands).
struct ConfirmedValue {
  std::string field;
  core::Value shown;
  core::Value edited;
  std::function<core::Value(const core::Value&)> convert;
};

// Puts into the current record (locked, read again) the fields whose value the operator changed
// from what the form showed: what other stations changed in the others stays.
void putChanged(engine::Workspace& w, const std::vector<ConfirmedValue>& values);

// Whether the operator changed a buffer from the value the form showed: character values
// without their trailing blanks, numbers by value, anything else as it stands.
bool changed(const core::Value& shown, const core::Value& edited);

// The operator's words for the field after a label: "Preço de custo..:" gives "Preço de custo",
// "Telefone..: (0xx)" gives "Telefone".
std::string fieldWords(std::string_view label);

// Tells the operator that a value is too big for the field (named in the operator's words).
void refuseTooBig(std::string_view words);

}  // namespace registers
