#pragma once
// Design-time values of the main form's data controls, shared by every implementation of the
// form seam so the window, the command line and the tests start alike.

#include <array>
#include <string_view>

namespace halyard::form_defaults {

inline constexpr std::string_view kOfDocs = "1";
inline constexpr std::string_view kOfBatch = "1";
inline constexpr std::string_view kOfLines = "2";
inline constexpr std::string_view kInterval = "0";
inline constexpr std::string_view kIssuerVat = "999999993";
inline constexpr std::string_view kSeparator = "~~~ESEND~~~";
inline constexpr std::string_view kCopyDetect = "*****";
inline constexpr std::string_view kStatus = "Status";

inline constexpr std::array<std::string_view, 4> kEsLocationItems = {
    "In the beginning", "In the middle", "At the end", "Nowhere (use detection)"};
inline constexpr int kEsLocationIndex = 2;

inline constexpr std::array<std::string_view, 4> kOrganosisItems = {
    "Enumerated, 1 per line", "Enumerated, 1 single line", "All fields, 1 single line",
    "Fields (2,4,9,10,11,12,17,21), 1 single line, always complex"};
inline constexpr int kOrganosisIndex = 2;

// After a run, "Auto reset" puts these back.
inline constexpr std::string_view kResetLines = "2";
inline constexpr std::string_view kResetBatch = "1";
inline constexpr std::string_view kResetDocs = "1";

}  // namespace halyard::form_defaults
