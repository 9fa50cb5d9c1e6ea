/*
 * Draws a one-line progress bar that is rewritten in place. update() notes how far the work is and
 * limits how often the bar is redrawn, line() builds the text without touching the stream, and the
 * destructor draws the last state and ends the line.
 */
#include "backup/progress.h"

#include <cstdio>

#include "backup/text.h"

namespace backup {
namespace {

constexpr int kBarWidth = 24;
constexpr auto kRedraw = std::chrono::milliseconds(100);

}  // namespace

Progress::Progress(std::ostream& out, bool terminal, std::string label, std::uint64_t total)
    : out_(out), terminal_(terminal), label_(std::move(label)), total_(total),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

Progress::~Progress() {
  if (!terminal_) return;
  draw(done_);  // where the work stopped: all of it, or the point of a failure
  out_ << '\n' << std::flush;
}

std::string Progress::line(const std::string& label, std::uint64_t done, std::uint64_t total, double seconds) {
  // A total of zero shows as complete, which also avoids dividing by zero.
  const double part = total == 0 ? 1.0 : static_cast<double>(std::min(done, total)) / static_cast<double>(total);
  // Adding 0.5 rounds to the nearest cell: 10 of 100 bytes gives 2.4, so 2 cells are filled and 22
  // are dots. part never exceeds 1, so the count of dots cannot go negative.
  const int filled = static_cast<int>(part * kBarWidth + 0.5);
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(part * 100 + 0.5));
  std::string text = label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + percent + "  " +
                     sizeText(done) + " de " + sizeText(total);
  if (seconds > 0) text += "  " + sizeText(static_cast<std::uint64_t>(static_cast<double>(done) / seconds)) + "/s";
  return text;
}

void Progress::update(std::uint64_t done) {
  done = std::min(done, total_);  // a step may count a few bytes of its own (the manifest)
  done_ = done;
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call draws at once, and a call that reaches the total is drawn even within the 100
  // ms, so the full bar is not skipped.
  if (drawn_ && now - lastDraw_ < kRedraw && done < total_) return;
  lastDraw_ = now;
  draw(done);
}

void Progress::draw(std::uint64_t done) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The carriage return goes back to the start and the escape sequence clears the line, so a
  // shorter text leaves no tail of a longer one.
  out_ << "\r\033[K" << line(label_, done, total_, seconds) << std::flush;
  drawn_ = true;
}

}  // namespace backup
