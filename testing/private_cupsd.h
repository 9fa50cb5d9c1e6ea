// Test support: a CUPS scheduler of the test's own (configuration, spool, logs and queues in a
// temporary folder, listening on a free local port) with queues whose device is a file: two raw
// ones, "balcao" (idle) and "parada" (stopped), and two with the driver of a printer that takes
// PDF documents, "laser" (A4 by default) and "carta" (Letter). The device is a small backend that
// copies each job's bytes, as the queue's filters left them, into ROOT/out/QUEUE.prn. Header
// only; the program does not include it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/temp_folder.h"

namespace print::testing {

class PrivateCupsd {
 public:
  static constexpr const char* kCupsd = "/usr/sbin/cupsd";
  static bool available() { return ::access(kCupsd, X_OK) == 0 && ::access("/usr/lib/cups/daemon", R_OK) == 0; }

  PrivateCupsd() : root_("estoque-cupsd") {
    namespace fs = std::filesystem;
    const fs::path r = root_.path();
    for (const char* d : {"spool", "cache", "state", "log", "out", "bin/backend", "ppd"}) fs::create_directories(r / d);
    fs::permissions(r, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(r / "out", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink("/usr/lib/cups/daemon", r / "bin/daemon");
    fs::create_directory_symlink("/usr/lib/cups/filter", r / "bin/filter");
    write(r / "bin/backend/tofile",
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'direct tofile \"Unknown\" \"Job bytes to a file\"'; exit 0; }\n"
          "out=\"${DEVICE_URI#tofile:}\"\n"
          "if [ $# -ge 6 ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n");
    fs::permissions(r / "bin/backend/tofile", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
    port_ = freePort();
    write(r / "cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
    std::string files = "ServerRoot " + r.string() + "\nServerBin " + (r / "bin").string() +
                        "\nRequestRoot " + (r / "spool").string() + "\nTempDir " + (r / "spool").string() +
                        "\nCacheDir " + (r / "cache").string() + "\nStateDir " + (r / "state").string() +
                        "\nAccessLog " + (r / "log/access_log").string() + "\nErrorLog " +
                        (r / "log/error_log").string() + "\nPageLog " + (r / "log/page_log").string() + "\n";
    if (::geteuid() == 0) files += "User lp\nGroup lp\n";  // the scheduler refuses to run jobs as root
    write(r / "cups-files.conf", files);
    write(r / "ppd/laser.ppd", pdfPrinterDriver("A4"));
    write(r / "ppd/carta.ppd", pdfPrinterDriver("Letter"));
    write(r / "printers.conf",
          // A raw queue may have a default paper too (lpadmin -o media=...), yet no driver to use it.
          queue("balcao", "Idle", "Option media iso_a4_210x297mm\n") + queue("parada", "Stopped") +
              queue("laser", "Idle") + queue("carta", "Idle"));
    start();
  }

  ~PrivateCupsd() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool running() const { return running_; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path output(const std::string& queue) const { return root_.path() / "out" / (queue + ".prn"); }
  std::filesystem::path errorLog() const { return root_.path() / "log/error_log"; }

 private:
  static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

  // `options`: printers.conf lines of the queue's defaults.
  std::string queue(const std::string& name, const std::string& state, const std::string& options = {}) const {
    return "<Printer " + name + ">\nState " + state + "\nAccepting Yes\nDeviceURI tofile:" + output(name).string() +
           "\n" + options + "</Printer>\n";
  }

  // The driver (PPD) of a printer that takes PDF documents on A4 or Letter, with margins of 1/6
  // inch (12 points) on A4 and 1/4 inch on Letter: the scheduler's filters (cups-filters) fit a
  // job to the paper and pass it on as PDF.
  static std::string pdfPrinterDriver(const std::string& paper) {
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"ESTOQUE.PPD\"\n*Manufacturer: \"Estoque\"\n"
           "*Product: \"(Laser)\"\n*ModelName: \"Estoque test laser\"\n*ShortNickName: \"Estoque test laser\"\n"
           "*NickName: \"Estoque test laser\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
           "*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
           "*TTRasterizer: Type42\n*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: " + paper + "\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: " + paper + "\n"
           "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: " + paper + "\n*ImageableArea A4/A4: \"12 12 583 830\"\n"
           "*ImageableArea Letter/US Letter: \"18 18 594 774\"\n*DefaultPaperDimension: " + paper + "\n"
           "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/US Letter: \"612 792\"\n";
  }

  static int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
  }

  bool accepts() const {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
  }

  void start() {
    const std::string conf = (root_.path() / "cupsd.conf").string();
    const std::string files = (root_.path() / "cups-files.conf").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
      ::execl(kCupsd, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200 && pid_ > 0 && !running_; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;  // the scheduler ended at once: its error log says why
        break;
      }
      running_ = accepts();
      if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  core::testing::TempFolder root_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace print::testing
