#pragma once
// The channels a run delivers through, and the one table of their names where a person or a
// file names them: the command line's --channel, the manifest's run record, verify's reading
// of that record.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace halyard {

enum class Channel { kNone, kAscii, kSap, kPrinter, kVirtual, kPort };

struct ChannelNaming {
  Channel channel;
  std::string_view name;
};

// In the order --help and its messages list them.
inline constexpr std::array<ChannelNaming, 5> kChannelNames{{{Channel::kAscii, "ascii"},
                                                             {Channel::kSap, "sap"},
                                                             {Channel::kPort, "port"},
                                                             {Channel::kVirtual, "virtual"},
                                                             {Channel::kPrinter, "printer"}}};

// "" for none.
constexpr std::string_view ChannelName(Channel channel) {
  for (const auto& naming : kChannelNames) {
    if (naming.channel == channel) return naming.name;
  }
  return "";
}

constexpr std::optional<Channel> ChannelNamed(std::string_view name) {
  for (const auto& naming : kChannelNames) {
    if (naming.name == name) return naming.channel;
  }
  return std::nullopt;
}

// The names in their order, `between` each two and `beforeLast` before the last:
// "ascii, sap, port, virtual or printer" by default.
inline std::string ChannelNameList(std::string_view between = ", ",
                                   std::string_view beforeLast = " or ") {
  std::string list;
  for (std::size_t i = 0; i < kChannelNames.size(); ++i) {
    if (i > 0) list += i + 1 == kChannelNames.size() ? beforeLast : between;
    list += kChannelNames[i].name;
  }
  return list;
}

// The channels that write numbered files into a folder.
constexpr bool WritesFiles(Channel channel) {
  return channel == Channel::kAscii || channel == Channel::kSap;
}

}  // namespace halyard
