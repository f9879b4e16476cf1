#pragma once
// What choosing a channel puts into the target field, and how targets are joined, on this
// platform.

#include <string_view>

namespace halyard::channel_defaults {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kFolder = "c:\\tmp\\2";
inline constexpr std::string_view kPort = "LPT3";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kFolder = "/tmp/2";
inline constexpr std::string_view kPort = "/dev/lp2";  // the third parallel port
#endif

// The placeholder virtual printer address, name "@" host, until the tester types another.
inline constexpr std::string_view kVirtualPrinter = "halyard.test@127.0.0.1";

}  // namespace halyard::channel_defaults
