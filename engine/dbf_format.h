// The dBASE III (0x03) file layout: the 32-byte header, the 32-byte field descriptors ended
// by 0x0D, fixed-length records starting with the delete flag, and 0x1A after the last one.
// Pure functions over bytes; no file access here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/value.h"
#include "engine/workspace.h"

namespace engine {

inline constexpr unsigned char kDbase3 = 0x03;
inline constexpr unsigned char kLanguageCp850 = 0x02;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kDescriptorEnd = 0x0D;
inline constexpr int kHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';
// Character fields wider than 255 keep the high byte of their width in the decimals byte.
inline constexpr int kMaxCharWidth = 0xFFFF;

struct FieldLayout {
  FieldSpec def;
  int offset = 0;  // within the record; the delete flag is byte 0
};

struct DbfLayout {
  std::vector<FieldLayout> fields;
  int headerLength = 0;
  int recordLength = 0;
  std::uint32_t headerCount = 0;
};

// Header length and record length from the first 32 bytes (0 when too short).
int headerLengthOf(std::string_view first32);

// Parses the header and descriptors (`bytes` holds at least the header length). Answers an
// empty string, or what is wrong: a layout whose lengths disagree with its descriptors is
// damaged and must not be read.
std::string parseLayout(std::string_view bytes, DbfLayout& out);

// Answers an empty string when the fields make a valid table, else what is wrong.
std::string checkFields(const std::vector<FieldSpec>& fields);

// Header and descriptors (ending with 0x0D) for the fields and record count.
std::string buildHeader(const std::vector<FieldSpec>& fields, std::uint32_t count, core::Date updated);

// Bytes 1..7 of the header: last update YY MM DD (YY from 1900) and the record count.
std::string dateAndCount(core::Date updated, std::uint32_t count);
std::uint32_t readCount(const unsigned char* bytes4);

// A live record of blanks.
std::string blankRecord(int recordLength);

core::Value decodeField(const FieldSpec& def, const char* bytes);
// The number a numeric field's bytes hold: 0 for blanks and for text that is not a number.
double storedNumber(const char* bytes, int width);

enum class EncodeResult { Ok, WrongType, TooWide };
// Writes the value into the field's bytes; on failure the bytes are left untouched.
EncodeResult encodeField(const FieldSpec& def, const core::Value& value, char* bytes);

}  // namespace engine
