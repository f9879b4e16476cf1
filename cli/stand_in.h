#pragma once
// The stand-in spooler library of an installation, which records each call instead of signing,
// and the hint a virtual printer run gives when the spooler's library will not load.

#include <memory>
#include <string>

#include "output/virtual_printer.h"

namespace halyard::cli {

// The stand-in's file where an installation puts it, beside the program's folder; empty when
// it is not there.
std::string InstalledStandIn();

// `loader`, whose failure to load also says how to name a library (--spooler-library) and where
// this installation's stand-in lies. For a run that named no library of its own.
std::unique_ptr<SpoolerLoader> WithStandInHint(std::unique_ptr<SpoolerLoader> loader);

}  // namespace halyard::cli
