// Test support: runs an operation in a child station that stops at its k-th file step that
// changes the disk (a creation, write, sync, rename or removal), as a process crash or as a
// machine crash. A machine crash
// also loses what the operating system had not yet put on disk: every write made after its
// file's last sync is undone, from the bytes the child noted before each write.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/failing_steps.h"
#include "testing/faulty_file_system.h"
#include "testing/station_process.h"

namespace engine::testing {

using testkit::Station;

enum class CrashModel { Process, Machine };

inline const char* modelName(CrashModel m) { return m == CrashModel::Process ? "process crash" : "machine crash"; }

inline std::string toHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

inline std::string fromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// In the child: notes each write's previous bytes and each sync in `log` (one line each),
// and ends the process at the disk-changing step `stopAt`.
inline void noteStepsAndStopAt(int stopAt, const std::string& log) {
  auto steps = std::make_shared<int>(0);
  faults::inject([steps, stopAt, log](const faults::Step& step) {
    if (!faults::changesDisk(step.op)) return faults::Answer{};
    if (++*steps == stopAt) return faults::Answer{faults::Fault::Crash, 0};
    std::ofstream out(log, std::ios::app);
    if (step.op == faults::Op::Write) {
      struct stat st {};
      fstat(step.fd, &st);
      std::string before(step.size, '\0');
      const ssize_t got = pread(step.fd, before.data(), step.size, step.at);
      before.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      out << "W " << pathOfFd(step.fd) << ' ' << step.at << ' ' << st.st_size << ' ' << toHex(before) << "-\n";
    } else if (step.op == faults::Op::Sync) {
      out << "S " << pathOfFd(step.fd) << "\n";
    }
    return faults::Answer{};
  });
}

// Undoes, newest first, every noted write that no later sync of its file made durable.
inline void loseUnsyncedWrites(const std::string& log) {
  struct Write {
    std::string path;
    long at, sizeBefore;
    std::string before;
  };
  std::vector<Write> pending;
  std::ifstream in(log);
  for (std::string kind, path; in >> kind >> path;) {
    if (kind == "S") {
      std::erase_if(pending, [&](const Write& w) { return w.path == path; });
      continue;
    }
    Write w{path, 0, 0, {}};
    std::string hex;
    in >> w.at >> w.sizeBefore >> hex;
    w.before = fromHex(hex.substr(0, hex.size() - 1));
    pending.push_back(w);
  }
  for (auto w = pending.rbegin(); w != pending.rend(); ++w) {
    FILE* f = std::fopen(w->path.c_str(), "r+b");
    if (!f) continue;  // a scratch file removed since
    std::fseek(f, w->at, SEEK_SET);
    std::fwrite(w->before.data(), 1, w->before.size(), f);
    std::fclose(f);
    if (truncate(w->path.c_str(), w->sizeBefore) != 0) ADD_FAILURE() << "truncate " << w->path;
  }
}

// What one run left: whether it was stopped before the operation completed, and the lines
// the operation reported as released.
struct CrashRun {
  bool crashed = false;
  std::vector<std::string> released;
};

// Runs `operation` in a child stopped at file step `stopAt` (an operation of fewer steps
// completes; a machine crash then still loses its unsynced writes). The operation calls
// `release(text)` when a change is released to other stations. The child never runs its
// destructors: the workspace's closing sync would hide a missing one.
inline CrashRun runUntilStep(int stopAt, CrashModel model, const std::string& log,
                             const std::function<void(const std::function<void(const std::string&)>& release)>& operation) {
  std::remove(log.c_str());
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  Station station([&]() -> int {
    ::close(fds[0]);
    noteStepsAndStopAt(stopAt, log);
    operation([&](const std::string& text) { dprintf(fds[1], "%s\n", text.c_str()); });
    _exit(0);
  });
  ::close(fds[1]);
  CrashRun run;
  std::string text;
  char buf[4096];
  for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(r));
  ::close(fds[0]);
  const int code = station.exitCode();
  EXPECT_TRUE(code == 0 || code == faults::kCrashExit) << "step " << stopAt << ": exit " << code;
  run.crashed = code == faults::kCrashExit;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) run.released.push_back(line);
  if (model == CrashModel::Machine) loseUnsyncedWrites(log);
  return run;
}

}  // namespace engine::testing
