// The station's printer ("LPT1"): where a report's bytes go. Reports never know the target; they
// write through the positioned output (print_output.h), which hands each finished report to the
// printer installed here as one job. Chosen once at start-up, like the terminal and the clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace print {

// The answer of a job: empty detail means the job reached its target.
struct PrintStatus {
  bool ok = true;
  std::string detail;      // why the job failed, in the operator's words (code page 850)
  bool abandoned = false;  // the printer took nothing for too long and the operator gave up
  std::string target;      // where the job was going, as the operator knows it (set on failure)
  static PrintStatus failure(std::string text) { return {false, std::move(text)}; }
  static PrintStatus gaveUp() { return {false, {}, true}; }
};

// The reason for an operating-system error (errno) as the operator reads it ("O disco está
// cheio.").
std::string reasonFor(int err);

class Printer {
 public:
  virtual ~Printer() = default;
  // Asks the real target whether it would take a job now.
  virtual bool ready() = 0;
  // One report is one job: start, its bytes exactly as written, end. The job becomes visible
  // at the target only when endJob answers ok.
  virtual PrintStatus startJob(const std::string& title) = 0;
  virtual void write(std::string_view bytes) = 0;
  virtual PrintStatus endJob() = 0;

  // What the operator knows this printer by: the mapping that chose it ("dir:impressos",
  // "/dev/usb/lp0", "cups:balcao"), "LPT1" until one is given.
  const std::string& target() const { return target_; }
  void setTarget(std::string target) { target_ = std::move(target); }

 private:
  std::string target_ = "LPT1";
};

// What a printer asks when it has taken nothing for its time limit: true to wait on, false to
// abandon the job. The print framework puts the operator's question here while it sends a job;
// with none the job is abandoned (nothing ever waits for ever without a word).
void setStallQuestion(std::function<bool()> ask);
bool askWhenStalled();

// A printer for the value of ESTOQUE_LPT1 (unset or empty: "cups"):
//   "cups"          the CUPS default destination    "cups:NAME"      the queue NAME
//                   (each as the queue takes jobs: raw bytes, or a PDF through its driver)
//   "cups-raw"      the default destination, raw    "cups-raw:NAME"  the queue NAME, raw
//   "dir:FOLDER"    one new file per job in FOLDER  "pdf:FOLDER"     one new PDF per job in FOLDER
//   anything else   a device or file, appended to
// The printer's target() is the mapping as given ("cups" when empty).
std::unique_ptr<Printer> printerFor(std::string_view mapping);
std::unique_ptr<Printer> printerFromEnvironment();

// The program-wide printer. Until one is installed, the one ESTOQUE_LPT1 names is made on first
// use; setPrinter(nullptr) drops an installed one.
Printer& printer();
void setPrinter(Printer* p);

}  // namespace print
