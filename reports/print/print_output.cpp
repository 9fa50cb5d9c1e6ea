/*
 * Routes report text to the screen or collects it as one print job. Switching to Printer starts an
 * empty job, printAt and EJECT add to it, and switching back to Screen sends it to the chosen file
 * or to the mapped printer. Nothing of the job leaves the program before that switch, so a report
 * must end with it and check its status.
 */
#include "reports/print/print_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/value.h"
#include "toolkit/screen.h"

namespace print {

namespace {

struct OutputState {
  Device device = Device::Screen;
  std::string target{kLpt1};
  std::string title;
  std::string job;
  int row = 0;
  int col = 0;
};

OutputState& out() {
  static OutputState s;
  return s;
}

// Replaces `path` by the bytes, written to a temporary file first so that a reader never sees
// half of them.
PrintStatus replaceFile(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return PrintStatus::failure(temp + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    // errno is read before remove, which may change it.
    const std::string why = path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return PrintStatus::failure(why);
  }
  return {};
}

PrintStatus sendJob(OutputState& s) {
  if (s.target != kLpt1) return replaceFile(s.target, s.job);
  Printer& p = printer();
  if (PrintStatus started = p.startJob(s.title); !started.ok) return started;
  p.write(s.job);
  return p.endJob();
}

}  // namespace

void setPrinterTarget(std::string_view name) { out().target = std::string(name); }
const std::string& printerTarget() { return out().target; }

PrintStatus setDevice(Device device, const std::string& title) {
  OutputState& s = out();
  if (device == s.device) return {};
  // The device changes before the job is sent, so output is back on the screen even when sending
  // fails.
  s.device = device;
  if (device == Device::Printer) {
    s.title = title;
    s.job.clear();
    s.row = s.col = 0;
    return {};
  }
  PrintStatus status = sendJob(s);
  s.job.clear();
  return status;
}

Device device() { return out().device; }

void printAt(int row, int col, std::string_view text) {
  OutputState& s = out();
  if (s.device == Device::Screen) {
    toolkit::SETPOS(row, col);
    toolkit::KTDEVOUT(core::Value(text));
    return;
  }
  // A row above the current one means a new sheet: from row 51, printAt(4, 0) adds a form feed and
  // then four line ends.
  if (row < s.row) EJECT();
  for (; s.row < row; ++s.row) {
    s.job += "\r\n";
    s.col = 0;
  }
  // Going left within a row returns to the margin and pads with spaces, so earlier text stays and
  // is overprinted.
  if (col < s.col) {
    s.job += '\r';
    s.col = 0;
  }
  if (col > s.col) {
    s.job.append(static_cast<std::size_t>(col - s.col), ' ');
    s.col = col;
  }
  s.job += text;
  s.col += static_cast<int>(text.size());
}

void EJECT() {
  OutputState& s = out();
  if (s.device == Device::Printer) s.job += '\f';
  s.row = s.col = 0;
}

void resetPrintOutput() { out() = OutputState{}; }

}  // namespace print
