#pragma once
// Verify against a manifest that marks faults: the documents marked are held against verify's
// findings, and those that fail exactly as their marks say pass.

#include <string>
#include <vector>

#include "verify/verify.h"

namespace halyard::defects {

// A review for verify::VerifyManifest. With no document marked it changes nothing. Otherwise
// each marked document that fails its kind's rules and no others has its findings set aside; a
// marked document verify does not find failing so, or failing beyond its mark, gets a finding
// saying so; a failing document without a mark keeps its findings. The note counts, kind by
// kind, the documents marked and those found: "3 documents marked esend-total, 3 found".
std::string ReviewDefects(verify::Verifier& verifier, const verify::VerifyOptions& options,
                          const std::vector<verify::RecordedDocument>& documents);

}  // namespace halyard::defects
