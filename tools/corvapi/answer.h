#pragma once
// The result the stand-in gives, 0 unless the tester asks for another.

#include <optional>
#include <string>

namespace corvapi {

// Failure codes of the stand-in itself.
inline constexpr int kCannotSpool = -1;       // the spool folder or a record could not be written
inline constexpr int kBadArguments = -2;      // a null pointer where text is due, a negative length
inline constexpr int kBadResultSetting = -3;  // the result asked for is not a whole number

// The result asked for: CORVAPI_RESULT when set and not empty, else the file "result" in the
// spool root when it exists, else 0. Either must hold one whole 32-bit decimal number, blanks
// and line ends around it allowed; anything else gives no value.
struct Answer {
  bool valid = true;
  int result = 0;
};
Answer AskedResult(const std::string& root);

// A whole 32-bit decimal number, blanks around it allowed.
std::optional<int> WholeNumber(const std::string& text);

}  // namespace corvapi
