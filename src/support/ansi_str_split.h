#pragma once
// Splits a byte text into fields at delimiter characters.

#include <string>
#include <vector>

namespace halyard {

using cVANSISTR = std::vector<std::string>;

// Keeps empty fields and pads with empty fields up to a least number, so that a caller may
// read the first fields without counting them. The text is taken up to its first zero byte.
class cANSISTRSPLIT {
 public:
  cANSISTRSPLIT() = default;
  cANSISTRSPLIT(std::string text, std::string delimiters, int minFields);

  // Empties the fields and splits `text` anew.
  void Split(std::string text, std::string delimiters, int minFields);

  const std::string& operator[](std::size_t index) const { return fields[index]; }
  std::size_t Count() const { return fields.size(); }

 private:
  cVANSISTR fields;
};

}  // namespace halyard
