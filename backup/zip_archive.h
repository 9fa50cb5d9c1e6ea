// Zip archives of named byte strings, written and read through libarchive: deflate compressed,
// readable by unzip and any other zip tool. Read only through the central directory at the
// end, so an archive cut short is refused rather than read up to the cut.
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct archive;  // libarchive's handle

namespace backup {

struct EntryView {
  std::string name;
  std::string_view bytes;
};

struct Entry {
  std::string name;
  std::string bytes;
};

// Told the bytes of entries compressed so far.
using Progressed = std::function<void(std::size_t bytes)>;

// An archive built entry by entry in memory (an entry may be made while earlier ones are
// compressed).
class ZipWriter {
 public:
  explicit ZipWriter(std::string& out);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // False with the library's message in error() once something failed; later calls do nothing.
  bool add(const EntryView& entry, std::time_t when, const Progressed& progressed = {});
  bool close();
  const std::string& error() const { return error_; }

 private:
  ::archive* a_;
  bool ok_ = true;
  std::size_t done_ = 0;
  std::string error_;
};

// The archive of the entries in their order, each dated `when`, in `out`. False with the
// library's message when it could not be made.
bool writeZip(const std::vector<EntryView>& entries, std::time_t when, std::string& out, std::string& error,
              const Progressed& progressed = {});

// Every entry of the archive held in memory, in order. False with the reason when the bytes
// are not a whole zip archive or an entry does not come out as it went in (its CRC).
bool readZip(std::string_view archive, std::vector<Entry>& out, std::string& error);

// One entry of an archive file, read without the others. False with the reason when the file
// is not a whole zip archive or has no entry of that name.
bool readZipEntry(const std::string& file, std::string_view name, std::string& bytes, std::string& error);

}  // namespace backup
