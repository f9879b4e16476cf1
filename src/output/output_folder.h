#pragma once
// The output folder of a run of the file channels, held by that run alone from its preparation
// to its end, so that two runs never write into one folder at the same time (their files would
// replace each other's under the same names).

#include <string>

#include "support/os.h"
#include "support/outcome.h"

namespace halyard {

// Makes the folder `folder` (the text as typed, not empty) with the folders missing above it,
// unless it is one already. Fails with "Could not create ", the folder and the system's reason.
Outcome MakeOutputFolder(const std::string& folder);

class OutputFolder {
 public:
  // Claims the existing folder `folder` (the text as typed) for this run. Fails with the
  // message to show when another run holds it ("... is already in use by another run") or
  // when it cannot be written, in the system's words. The claim ends when the object goes.
  static Result<OutputFolder> Claim(const std::string& folder);

  // What holds the claim: on Linux the folder itself, open, for files to be made relative to
  // it; on Windows a lock file in it that no other may open and that goes with the claim.
  int Descriptor() const { return held_.Get(); }

 private:
  explicit OutputFolder(FileDescriptor held) : held_(std::move(held)) {}
  FileDescriptor held_;
};

}  // namespace halyard
