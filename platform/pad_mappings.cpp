// Reading a controller database line by line, as SDL would, before SDL does.
#include "pad_mappings.h"

#include <unordered_map>

#include "ascii.h"

namespace veldran {
namespace {

constexpr std::string_view kPlatformField = "platform:";

std::string_view PlatformOf(std::string_view line) {
  const auto at = line.find(kPlatformField);
  if (at == std::string_view::npos) {
    return {};
  }
  std::string_view rest = line.substr(at + kPlatformField.size());
  const auto comma = rest.find(',');
  // SDL takes a platform only when a comma ends it.
  return comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
}

// The controller's GUID, the first field, in one letter case.
std::string ControllerOf(std::string_view line) {
  std::string guid(line.substr(0, line.find(',')));
  for (char& c : guid) {
    c = AsciiLower(c);
  }
  return guid;
}

}  // namespace

PadMappings MappingsFor(std::string_view text, std::string_view platform, std::size_t limit) {
  PadMappings found;
  std::unordered_map<std::string, std::size_t> known;  // GUID: index in found.lines
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::string_view named = PlatformOf(line);
    if (named.empty() || !EqualsIgnoringCase(named, platform)) {
      continue;
    }
    std::string guid = ControllerOf(line);
    if (const auto it = known.find(guid); it != known.end()) {
      if (it->second < found.lines.size()) {
        found.lines[it->second] = std::string(line);
      }
    } else if (found.lines.size() < limit) {
      known.emplace(std::move(guid), found.lines.size());
      found.lines.emplace_back(line);
    } else {
      ++found.leftOut;
    }
  }
  return found;
}

}  // namespace veldran
