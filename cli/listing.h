#pragma once
// halyard-cli list: the program's own tables, for a tester who needs a code or an index of the
// form options (document types, customers, currencies, fuel types, ESEND layouts).

#include <string>
#include <string_view>
#include <vector>

namespace halyard::cli {

// The tables that `list` names, in the order its help gives them.
const std::vector<std::string>& ListedTables();

// The table as aligned UTF-8 text, a heading line first, or as one JSON array (UTF-8) for
// scripts. `table` is one of ListedTables().
std::string TableListing(std::string_view table, bool json);

}  // namespace halyard::cli
