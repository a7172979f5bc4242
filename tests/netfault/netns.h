// What the fault tests build a network from: network namespaces, links, nftables tables and
// child processes, each a guard that undoes itself when it goes (also when a test fails).
// Every command and every wait is bounded by wall-clock time.
//
// Names are unique per test process (they carry the pid), so parallel runs never meet; the
// links and tables live inside the test's own namespaces, so no traffic leaves them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace kite::netfault {

double WallSeconds();

// A child process. Its standard input is a pipe held open until Stop (vde's programs end when
// it closes); its standard output and error go to a log file that the test can read. When
// `netns` is not empty it runs inside that namespace through `ip netns exec`, which execs in
// place, so pid() is the program's own. It dies with the test process too.
class Process {
 public:
  Process(const std::string& netns, const std::vector<std::string>& argv);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // Waits at most `seconds` for the process to end by itself; its wait status, or nothing.
  std::optional<int> Wait(double seconds);
  // SIGTERM, then SIGKILL after a bounded wait; answers the wait status (again on later calls).
  int Stop();
  std::string Log() const;
  // Waits at most `seconds` until the log holds `text`.
  bool WaitForLog(const std::string& text, double seconds) const;

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string logPath_;
};

struct CommandResult {
  bool ok = false;  // exited with 0 within the time-out
  std::string output;
};
// Runs a command to its end (inside `netns` unless empty), at most `seconds`.
CommandResult Run(const std::string& netns, const std::vector<std::string>& argv, double seconds = 10.0);

// A named network namespace with its loopback up; deleted on destruction.
class Namespace {
 public:
  explicit Namespace(std::string name);
  ~Namespace();
  Namespace(const Namespace&) = delete;
  Namespace& operator=(const Namespace&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }  // why it could not be made
  const std::string& name() const { return name_; }
  // Runs a command inside; a failure is answered with its output.
  CommandResult Exec(const std::vector<std::string>& argv) const { return Run(name_, argv); }

 private:
  std::string name_;
  bool added_ = false;
  bool ok_ = false;
  std::string error_;
};

// A namespace name unique to this process: "kfault-<pid>-<role>".
std::string UniqueName(const std::string& role);

// A veth pair from `a` (interface `aName`) to `b` (`bName`); deleting one end deletes both.
class VethPair {
 public:
  VethPair(const Namespace& a, std::string aName, const Namespace& b, const std::string& bName);
  ~VethPair();
  VethPair(const VethPair&) = delete;
  VethPair& operator=(const VethPair&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  const Namespace& a_;
  std::string aName_;
  bool ok_ = false;
  std::string error_;
};

// An nftables table of family inet loaded into `netns` from `body` (its chains and rules);
// deleted on destruction.
class NftTable {
 public:
  NftTable(const Namespace& netns, std::string name, const std::string& body);
  ~NftTable();
  NftTable(const NftTable&) = delete;
  NftTable& operator=(const NftTable&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // The packets the named counter of the table has counted so far; nothing when unreadable.
  std::optional<long> CounterPackets(const std::string& counter) const;

 private:
  const Namespace& netns_;
  std::string name_;
  bool ok_ = false;
  std::string error_;
};

// A temporary directory, removed with what is in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// While alive, sockets this thread opens belong to `netns` (the client library opens its
// socket in Connect). The thread's own namespace comes back on destruction.
class InNamespace {
 public:
  explicit InNamespace(const Namespace& netns);
  ~InNamespace();
  InNamespace(const InNamespace&) = delete;
  InNamespace& operator=(const InNamespace&) = delete;
  bool ok() const { return entered_; }

 private:
  int home_ = -1;
  bool entered_ = false;
};

// Why network faults cannot be made here (not root, or no `ip netns`), or nothing when they can.
std::optional<std::string> FaultsUnavailable();
// The first of `programs` not found on PATH, or nothing when all are.
std::optional<std::string> MissingProgram(const std::vector<std::string>& programs);

}  // namespace kite::netfault
