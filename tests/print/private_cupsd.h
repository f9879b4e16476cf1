#pragma once
// A CUPS server of the tests' own: started on a free loopback port with its own configuration,
// spool and state folders, stopped and removed when the object goes. Its queues use the
// generic PDF driver and a small backend that keeps every job's output as "<job id>.pdf" in
// one folder.

#include <string>
#include <sys/types.h>
#include <vector>

#include "common/scratch_folder.h"

namespace halyard::test {

struct JobRecord {
  int id = 0;
  std::string name;     // job-name, the title the job was given
  std::string state;    // job-state: "pending", "processing", "completed", "aborted", ...
  int impressions = 0;  // job-impressions-completed
};

class PrivateCupsd {
 public:
  PrivateCupsd();  // throws std::runtime_error when the server does not come up
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // "127.0.0.1:port", for CUPS_SERVER and the tools' -h.
  const std::string& Address() const { return address_; }
  // Points this process's CUPS client (and so Qt's print support) at this server.
  void BecomeClientsServer() const;

  void AddQueue(const std::string& name);
  // Runs an administration tool (cupsreject, cupsaccept, lpadmin, ...) against this server:
  // `tool` and then its arguments after -h.
  void Admin(const std::string& tool, const std::vector<std::string>& arguments);

  std::vector<JobRecord> Jobs(const std::string& queue);
  // Waits until `count` jobs of the queue have finished (completed, aborted or cancelled).
  std::vector<JobRecord> WaitForFinishedJobs(const std::string& queue, std::size_t count);
  // Where the backend put the output of a job.
  std::string CapturedOutput(int jobId) const;

  std::string ErrorLogTail() const;

 private:
  bool Start(int port);  // false when the server ended or did not listen in time
  void Stop();           // ends the server

  ScratchFolder folder_{"cupsd"};
  const std::string root_ = folder_.Text();
  std::string address_;
  pid_t pid_ = -1;
};

}  // namespace halyard::test
