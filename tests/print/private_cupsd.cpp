#include "private_cupsd.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <cups/cups.h>
#include <deque>
#include <filesystem>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/run_program.h"

extern char** environ;

namespace halyard::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr const char* kSystemServerBin = "/usr/lib/cups";

int FreeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    throw std::runtime_error("no free loopback port");
  }
  close(s);
  return ntohs(addr.sin_port);
}

bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

void WriteFile(const fs::path& path, const std::string& text, fs::perms perms) {
  WriteBytes(path, text);
  fs::permissions(path, perms);
}

// Every folder is open to the filter user "lp", which must reach the spool files.
void MakeFolder(const fs::path& path) {
  fs::create_directories(path);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

std::string CupsdConf(int port) {
  return "Listen 127.0.0.1:" + std::to_string(port) + R"(
ServerName 127.0.0.1
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
)";
}

std::string CupsFilesConf(const fs::path& root) {
  const std::string r = root.string();
  std::string conf;
  for (const auto& [key, folder] : {std::pair{"ServerRoot", "/conf"},
                                    {"RequestRoot", "/spool"},
                                    {"CacheDir", "/cache"},
                                    {"StateDir", "/state"},
                                    {"ServerBin", "/bin"},
                                    {"ErrorLog", "/log/error_log"},
                                    {"AccessLog", "/log/access_log"},
                                    {"PageLog", "/log/page_log"}}) {
    conf += std::string(key) + " " + r + folder + "\n";
  }
  return conf + "DataDir /usr/share/cups\nFileDevice Yes\n";
}

// Keeps each job's output as <folder>/<job id>.pdf; the folder is the device URI's path.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Job capture"'; exit 0; fi
folder=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6" > "$folder/$1.pdf"; else cat > "$folder/$1.pdf"; fi
)";

constexpr const char* kGetJobs = R"({
  NAME "Get-Jobs"
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword which-jobs all
  ATTR keyword requested-attributes job-id,job-name,job-state,job-impressions-completed
  STATUS successful-ok
  DISPLAY job-id
  DISPLAY job-name
  DISPLAY job-state
  DISPLAY job-impressions-completed
}
)";

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

}  // namespace

PrivateCupsd::PrivateCupsd() {
  const fs::path root(root_);
  for (const char* folder :
       {"", "conf", "spool", "cache", "state", "log", "bin", "bin/backend", "jobs"}) {
    MakeFolder(root / folder);
  }
  // The system's filters and programs, with the capture backend beside the system's backends.
  for (const char* part : {"filter", "daemon", "driver", "notifier", "cgi-bin", "monitor"}) {
    const fs::path system = fs::path(kSystemServerBin) / part;
    if (fs::exists(system)) fs::create_directory_symlink(system, root / "bin" / part);
  }
  // Readable by its owner alone, so the server runs it as root and it may write the folder.
  WriteFile(root / "bin/backend/capture", kCaptureBackend, fs::perms::owner_all);

  constexpr fs::perms kConf =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  WriteFile(root / "conf/cups-files.conf", CupsFilesConf(root), kConf);
  WriteFile(root / "get-jobs.test", kGetJobs, kConf);

  // Another program may take the free port before the server binds it: then try another.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int port = FreeLoopbackPort();
    address_ = "127.0.0.1:" + std::to_string(port);
    WriteFile(root / "conf/cupsd.conf", CupsdConf(port), kConf);
    if (Start(port)) return;
  }
  const std::string log = ErrorLogTail();
  Stop();
  throw std::runtime_error("cupsd did not come up: " + log);
}

bool PrivateCupsd::Start(int port) {
  const std::string conf = root_ + "/conf/cupsd.conf";
  const std::string files = root_ + "/conf/cups-files.conf";
  const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
  if (posix_spawn(&pid_, "/usr/sbin/cupsd", nullptr, nullptr, const_cast<char**>(argv), environ) !=
      0) {
    pid_ = -1;
    return false;
  }
  for (int tries = 0; tries < 400; ++tries) {
    if (Accepts(port)) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(25ms);
  }
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return false;
}

void PrivateCupsd::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

PrivateCupsd::~PrivateCupsd() {
  Stop();
}

void PrivateCupsd::BecomeClientsServer() const {
  setenv("CUPS_SERVER", address_.c_str(), 1);
  cupsSetServer(address_.c_str());
}

void PrivateCupsd::AddQueue(const std::string& name) {
  Admin("lpadmin", {"-p", name, "-E", "-v", "capture:" + root_ + "/jobs", "-P", kPdfDriver});
}

void PrivateCupsd::Admin(const std::string& tool, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"-h", address_};
  args.insert(args.end(), arguments.begin(), arguments.end());
  // The administration tools live in /usr/sbin, which an ordinary user's PATH may lack.
  OutputOf("/usr/sbin/" + tool, args);
}

std::vector<JobRecord> PrivateCupsd::Jobs(const std::string& queue) {
  const std::string csv = OutputOf(
      "ipptool", {"-c", "ipp://" + address_ + "/printers/" + queue, root_ + "/get-jobs.test"});
  std::vector<JobRecord> jobs;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = CsvFields(line);
    if (f.size() < 4 || f[0].empty()) continue;
    jobs.push_back({std::stoi(f[0]), f[1], f[2], f[3].empty() ? 0 : std::stoi(f[3])});
  }
  return jobs;
}

std::vector<JobRecord> PrivateCupsd::WaitForFinishedJobs(const std::string& queue,
                                                         std::size_t count) {
  for (int tries = 0;; ++tries) {
    std::vector<JobRecord> jobs = Jobs(queue);
    std::size_t finished = 0;
    for (const JobRecord& job : jobs) {
      if (job.state == "completed" || job.state == "aborted" || job.state == "canceled") ++finished;
    }
    if (finished >= count) return jobs;
    if (tries > 600) {
      std::string states;
      for (const JobRecord& job : jobs) states += " " + job.name + ": " + job.state + ";";
      throw std::runtime_error("jobs of " + queue + " did not finish:" + states + "\n" +
                               ErrorLogTail());
    }
    std::this_thread::sleep_for(50ms);
  }
}

std::string PrivateCupsd::CapturedOutput(int jobId) const {
  return root_ + "/jobs/" + std::to_string(jobId) + ".pdf";
}

std::string PrivateCupsd::ErrorLogTail() const {
  const fs::path log = root_ + "/log/error_log";
  if (!fs::exists(log)) return "(the server wrote no error log)";
  std::istringstream lines(ReadBytes(log));
  std::deque<std::string> last;
  for (std::string line; std::getline(lines, line);) {
    last.push_back(line);
    if (last.size() > 30) last.pop_front();
  }
  std::string tail;
  for (const std::string& line : last) tail += line + "\n";
  return tail;
}

}  // namespace halyard::test
