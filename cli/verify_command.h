#pragma once
// halyard-cli verify: Halyard's documents read back and checked, the files named or those a
// run's manifest delivered.

#include <optional>
#include <string>
#include <vector>

#include "verify/document_check.h"
#include "verify/verify.h"

namespace CLI {
class App;
}

namespace halyard::cli {

struct VerifyRequest {
  bool chosen = false;  // the command line names the command
  bool help = false;
  std::optional<std::string> manifest;  // UTF-8 as typed
  verify::ManifestAllowances allowances;
  verify::VerifyOptions options;   // the run's layout options given
  std::vector<std::string> files;  // UTF-8 as typed
};

// Adds the command and its options to the command line's parser, bound to `request`.
void AddVerifyCommand(CLI::App& app, VerifyRequest& request);

// Checks what the parser cannot: a file or a manifest to verify. Throws BadArgument.
void CheckVerifyRequest(const VerifyRequest& request);

// Verifies and reports on standard output: 0 when every document passes, 1 when any fails.
int RunVerify(const VerifyRequest& request);

}  // namespace halyard::cli
