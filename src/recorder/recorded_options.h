#pragma once
// What a run's manifest records of the run's choices: the channel's name, and the form's
// choices under the names of the command line's options.

#include <string>
#include <utility>
#include <vector>

#include "generation/form_view.h"
#include "generation/run.h"
#include "manifest/manifest_record.h"

namespace halyard {

using RecordedOptionList = std::vector<std::pair<std::string, ManifestValue>>;

// Every choice of the form that shapes the documents, as the run reads it: one field for each
// option of FormOptions (form_options.h), in its order and under its name ("count",
// "no-complex", "separator"...), read back from the control as its kind says; then the target
// as typed and `decimalMark`, the positional layout's decimal mark. Texts are Windows-1253; the
// layout's four fields are those verify reads (manifest_record.h).
RecordedOptionList RecordedOptions(const FormView& form, char decimalMark);

// The option under which a run records where its counters went on from ("DOC,REL,FILE", as
// the command line's --counters takes them).
inline constexpr const char* kCountersOption = "counters";

}  // namespace halyard
