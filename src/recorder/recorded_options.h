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

// Every choice of the form that shapes the documents, as the run reads it: check boxes as true or
// false, numbers and list indexes as whole numbers, texts as typed (Windows-1253), the document
// date as "yyyy-mm-dd" or none, and `decimalMark`, the positional layout's decimal mark. The
// names are those of the command line's options ("count", "no-complex", "separator"...), the
// layout's four among them as verify reads them (manifest_record.h).
RecordedOptionList RecordedOptions(const FormView& form, char decimalMark);

}  // namespace halyard
