/*
 * Puts libarchive behind plain strings and bools. ZipWriter passes each entry through writeEntry,
 * and libarchive hands the finished bytes to appendTo, which adds them to the caller's string; the
 * archive is complete only after close. The readers share zipReader for the handle and readData
 * for the contents, the one collecting all entries and the other stopping at the first with the
 * wanted name. Failures come back as false with a message, taken from libarchive where it was the
 * one to fail.
 */
#include "backup/zip_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace backup {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// A table file holds at most 2 GB (its offsets and counts are 32-bit).
constexpr la_int64_t kLargestEntry = la_int64_t{1} << 31;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// libarchive's write callback: out is the string given at open, and returning the full size tells
// the library that everything was taken.
la_ssize_t appendTo(archive*, void* out, const void* bytes, size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return static_cast<la_ssize_t>(size);
}

std::string messageOf(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "erro desconhecido da biblioteca de arquivos";
}

// The size has to be set before the header is written, and exactly that many bytes must follow.
// done carries on across entries: after one of 3 MiB, a second of 1 MiB reports 4 MiB.
bool writeEntry(archive* a, const EntryView& e, std::time_t when, std::size_t& done, const Progressed& progressed) {
  std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), e.name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.bytes.size()));
  archive_entry_set_mtime(entry.get(), when, 0);
  if (archive_write_header(a, entry.get()) != ARCHIVE_OK) return false;
  // Chunks of 1 MiB let progress be reported within a large entry; 2.5 MiB makes three calls, the
  // last with half a chunk. An empty entry skips the loop and reports nothing.
  for (std::size_t at = 0; at < e.bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, e.bytes.size() - at);
    if (archive_write_data(a, e.bytes.data() + at, n) != static_cast<la_ssize_t>(n)) return false;
    done += n;
    if (progressed) progressed(done);
  }
  return archive_write_finish_entry(a) == ARCHIVE_OK;
}

Reader zipReader() {
  Reader a(archive_read_new(), archive_read_free);
  archive_read_support_format_zip_seekable(a.get());  // the central directory, never a guess from the front
  return a;
}

// False with the reason when the entry cannot be read whole; an entry larger than any table
// can be (a damaged or hostile size) is refused before it fills the memory.
bool readData(archive* a, archive_entry* entry, std::string& bytes, std::string& error) {
  bytes.clear();
  // A zip entry may come without a size in its header; 0 then only means nothing is reserved, and
  // the loop below still reads all the data.
  const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
  if (size > kLargestEntry) {
    error = "entrada grande demais";
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(size));
  char buf[1 << 16];
  for (la_ssize_t n; (n = archive_read_data(a, buf, sizeof buf)) != 0;) {
    // The limit is tested again on the bytes that really come out, since the declared size may be
    // absent or wrong. The test precedes the append, so bytes never grows past the limit.
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kLargestEntry)) {
      error = n < 0 ? messageOf(a) : "entrada grande demais";
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// Keeps the address of out, not a copy, so the string must outlive the writer: freeing an unclosed
// archive closes it, which can still append.
ZipWriter::ZipWriter(std::string& out) : a_(archive_write_new()) {
  out.clear();
  archive_write_set_format_zip(a_);
  archive_write_zip_set_compression_deflate(a_);
  archive_write_set_bytes_in_last_block(a_, 1);  // no padding after the central directory
  ok_ = archive_write_open2(a_, &out, nullptr, appendTo, nullptr, nullptr) == ARCHIVE_OK;
  if (!ok_) error_ = messageOf(a_);
}

ZipWriter::~ZipWriter() { archive_write_free(a_); }

bool ZipWriter::add(const EntryView& entry, std::time_t when, const Progressed& progressed) {
  // The first failure clears ok_, and the short circuit then skips the library, so error_ keeps
  // the message of the original cause.
  if (ok_ && !(ok_ = writeEntry(a_, entry, when, done_, progressed))) error_ = messageOf(a_);
  return ok_;
}

bool ZipWriter::close() {
  // Closing writes the central directory, without which zipReader could not open the result.
  if (ok_ && !(ok_ = archive_write_close(a_) == ARCHIVE_OK)) error_ = messageOf(a_);
  return ok_;
}

bool writeZip(const std::vector<EntryView>& entries, std::time_t when, std::string& out, std::string& error,
              const Progressed& progressed) {
  ZipWriter writer(out);
  // The results of add can be ignored because a failure sticks in the writer and makes close
  // return false.
  for (const EntryView& e : entries) writer.add(e, when, progressed);
  if (writer.close()) return true;
  error = writer.error();
  return false;
}

bool readZip(std::string_view archiveBytes, std::vector<Entry>& out, std::string& error) {
  out.clear();
  Reader a = zipReader();
  if (archive_read_open_memory(a.get(), archiveBytes.data(), archiveBytes.size()) != ARCHIVE_OK) {
    error = messageOf(a.get());
    return false;
  }
  archive_entry* entry = nullptr;
  int r;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    Entry e{archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "", {}};
    if (!readData(a.get(), entry, e.bytes, error)) {
      error = e.name + ": " + error;
      return false;
    }
    out.push_back(std::move(e));
  }
  // Only a clean end of the archive counts as success; even a warning from the library stops the
  // loop and fails. out then still holds the entries read before it.
  if (r != ARCHIVE_EOF) error = messageOf(a.get());
  return r == ARCHIVE_EOF;
}

bool readZipEntry(const std::string& file, std::string_view name, std::string& bytes, std::string& error) {
  Reader a = zipReader();
  if (archive_read_open_filename(a.get(), file.c_str(), 1 << 16) != ARCHIVE_OK) {
    error = messageOf(a.get());
    return false;
  }
  archive_entry* entry = nullptr;
  int r;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    const char* path = archive_entry_pathname(entry);
    // Moving to the next header skips this entry's data, so unwanted entries are never collected
    // in memory.
    if (!path || name != path) continue;
    return readData(a.get(), entry, bytes, error);
  }
  error = r == ARCHIVE_EOF ? "não tem " + std::string(name) : messageOf(a.get());
  return false;
}

}  // namespace backup
