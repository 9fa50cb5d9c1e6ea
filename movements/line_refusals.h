// What a movement line's form or booking says when another station changed the line since this
// station read it (a line deleted meanwhile: registers::kDeletedMeanwhile).
#pragma once

#include <string_view>

#include "core/cp850.h"

namespace movements {
namespace line_texts {
using namespace core::literals;
inline constexpr std::string_view kBookedMeanwhile = "Esta linha já foi lançada no estoque por outra estação."_cp;
inline constexpr std::string_view kSettledMeanwhile = "Esta conta foi abatida por outra estação."_cp;
inline constexpr std::string_view kLineChangedMeanwhile = "Esta linha foi alterada por outra estação."_cp;
}  // namespace line_texts
using line_texts::kBookedMeanwhile;
using line_texts::kLineChangedMeanwhile;
using line_texts::kSettledMeanwhile;
}  // namespace movements
