/*
 * Builds a complete table in a scratch file and puts it under its final name at the end. begin()
 * comes first, since it sets the record length by which add() copies; add() gathers records in a
 * buffer, and finish() writes the header last, when the count is known. Two free functions list
 * and remove scratch files left behind.
 */
#include "engine/table_writer.h"


#include "core/clock.h"
#include "engine/dbf_format.h"
#include "engine/host_path.h"

namespace engine {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

}  // namespace

TableWriter::~TableWriter() = default;

Status TableWriter::begin(const std::string& finalPath, const std::vector<FieldSpec>& fields, int likeFd) {
  fields_ = fields;
  // The 1 is the delete flag ahead of the fields: one field of width 4 makes records of 5 bytes.
  recordLength_ = 1;
  for (const auto& f : fields) recordLength_ += f.width;
  // The open marker held from the start says the scratch file is being written (see
  // removeAbandonedScratch), and, for a replacement, that the new table is taken.
  NewFileOptions options;
  options.likeFd = likeFd;
  if (Status s = file_.begin(likeFd >= 0 ? replacedFile(finalPath) : finalPath, options); !s.ok()) return s;
  buffer_.reserve(kBufferBytes);
  return Status::success();
}

std::vector<std::string> abandonedScratch(const std::string& tablePath) {
  return abandonedScratchOf(replacedFile(tableHostPath(tablePath)));
}

void removeAbandonedScratch(const std::string& tablePath) {
  for (const std::string& scratch : abandonedScratch(tablePath)) fileSystem().remove(scratch);
}

Status TableWriter::add(const char* record) {
  buffer_.append(record, static_cast<std::size_t>(recordLength_));
  ++count_;
  if (buffer_.size() >= kBufferBytes) return flushBuffer();
  return Status::success();
}

Status TableWriter::flushBuffer() {
  // This header serves only for its length, which places the records behind the spot finish()
  // fills later.
  const off_t at = static_cast<off_t>(buildHeader(fields_, 0, {}).size() + written_);
  Status s = file_.write(buffer_, at);
  written_ += buffer_.size();
  buffer_.clear();
  return s;
}

Status TableWriter::finish(OnExisting onExisting) {
  buffer_.push_back(kEndOfFile);
  if (Status s = flushBuffer(); !s.ok()) return s;
  std::string header = buildHeader(fields_, count_, core::clock().today());
  if (Status s = file_.write(header, 0); !s.ok()) return s;
  const NewFile::Placement placement =
      onExisting == OnExisting::Replace ? NewFile::Placement::Replace : NewFile::Placement::KeepExisting;
  return file_.putInPlace(placement, &keptExisting_);
}

}  // namespace engine
