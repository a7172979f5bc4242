// What the load benchmarks read about processes and the machine from /proc, and the small
// helpers they share.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kite::bench {

inline double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU seconds (user + system) the process has used so far; negative when unreadable.
inline double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t end = stat.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  double ticks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int k = 3; k <= 15 && fields >> field; ++k)
    if (k >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's resident memory in bytes (VmRSS); 0 when unreadable.
inline double ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return 1024.0 * std::strtod(line.c_str() + 6, nullptr);
  return 0;
}

// The machine's count of UDP datagrams dropped for a full socket buffer (/proc/net/snmp).
inline long UdpReceiveBufferDrops() {
  std::ifstream snmp("/proc/net/snmp");
  std::string header, values;
  while (std::getline(snmp, header) && std::getline(snmp, values)) {
    if (!header.starts_with("Udp:")) continue;
    std::istringstream names(header), counts(values);
    for (std::string name, count; names >> name && counts >> count;)
      if (name == "RcvbufErrors") return std::stol(count);
  }
  return -1;
}

inline double Ratio(uint64_t part, uint64_t whole) {
  return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

// "500,1000,2000": rising player counts, each rounded down to rooms of two.
inline std::vector<size_t> ParseSteps(const std::string& text) {
  std::vector<size_t> steps;
  std::stringstream list(text);
  for (std::string item; std::getline(list, item, ',');) {
    size_t players = std::strtoul(item.c_str(), nullptr, 10) / 2 * 2;
    if (players > 0 && (steps.empty() || players > steps.back())) steps.push_back(players);
  }
  return steps;
}

}  // namespace kite::bench
