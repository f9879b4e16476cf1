#pragma once
// Comparing byte texts without regard to letter case, as the form's lists and the remembered
// folders do. Latin and Greek letters of Windows-1253 fold to their capitals.

#include <string_view>

namespace halyard {

bool TextEqualNoCase(std::string_view a, std::string_view b);
bool TextStartsWithNoCase(std::string_view text, std::string_view prefix);
// Alphabetical order without regard to case; texts equal so far order by length.
bool TextLess(std::string_view a, std::string_view b);

}  // namespace halyard
