/*
 * Runs external programs as child processes and builds network namespaces, veth pairs and nftables
 * tables from them. Namespace setup goes through Run, and links and tables go through
 * Namespace::Exec, which is Run inside that namespace. Run starts a Process, waits for it with a
 * deadline and turns its log and wait status into a CommandResult. Constructors report failure
 * through ok and error instead of throwing, and destructors undo only what was made. Links and
 * tables keep a reference to their Namespace, so they must be destroyed before it.
 */
#include "netfault/netns.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace kite::netfault {

namespace {
constexpr double kStopSeconds = 5.0;
constexpr auto kPollInterval = std::chrono::milliseconds(5);
}  // namespace

// Steady time with an arbitrary zero: only differences between two calls mean anything, and
// setting the system clock does not move a deadline.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- processes ----

Process::Process(const std::string& netns, const std::vector<std::string>& argv) {
  char pattern[] = "/tmp/kfault-log-XXXXXX";
  int logFd = mkstemp(pattern);
  if (logFd < 0) return;
  logPath_ = pattern;
  int input[2];
  if (pipe(input) != 0) {
    close(logFd);
    return;
  }
  // The argument strings are built before the fork; the child only takes pointers into them.
  std::vector<std::string> args;
  if (!netns.empty()) args = {"ip", "netns", "exec", netns};
  args.insert(args.end(), argv.begin(), argv.end());
  pid_ = fork();
  if (pid_ == 0) {
    // This setting survives the exec, so the kernel kills the program when its parent goes, even
    // if no destructor runs.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(input[0], STDIN_FILENO);
    dup2(logFd, STDOUT_FILENO);
    dup2(logFd, STDERR_FILENO);
    close(input[0]);
    // The child must drop its copy of the write end, or its own standard input would stay open
    // after Stop closes the parent's end.
    close(input[1]);
    close(logFd);
    std::vector<char*> cargs;
    for (std::string& arg : args) cargs.push_back(arg.data());
    cargs.push_back(nullptr);
    execvp(cargs[0], cargs.data());
    // Reached only when execvp fails. The message lands in the log through the redirected stderr,
    // and _exit keeps the child from running the test process's exit handlers.
    std::fprintf(stderr, "cannot run %s\n", cargs[0]);
    _exit(127);
  }
  close(input[0]);
  close(logFd);
  stdin_ = input[1];
  if (pid_ < 0) ended_ = true;
}

Process::~Process() {
  Stop();
  if (!logPath_.empty()) unlink(logPath_.c_str());
}

bool Process::Running() {
  // The pid test matters as much as the flag: with -1, waitpid would reap an arbitrary child, and
  // the kill in Stop would signal every process it may reach.
  if (ended_ || pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == 0) return true;
  // The child is reaped now and its pid may be reused, so from here on nothing may wait for it or
  // signal it.
  ended_ = true;
  return false;
}

std::optional<int> Process::Wait(double seconds) {
  double deadline = WallSeconds() + seconds;
  while (Running()) {
    if (WallSeconds() > deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
  return status_;
}

int Process::Stop() {
  // Closing the pipe comes first, so a program that ends at end of input may already be gone
  // before SIGTERM. The -1 keeps a second call from closing an unrelated descriptor.
  if (stdin_ >= 0) {
    close(stdin_);
    stdin_ = -1;
  }
  if (!Running()) return status_;
  kill(pid_, SIGTERM);
  if (!Wait(kStopSeconds)) {
    kill(pid_, SIGKILL);
    // This wait may block, since SIGKILL cannot be caught or ignored.
    waitpid(pid_, &status_, 0);
    ended_ = true;
  }
  return status_;
}

std::string Process::Log() const {
  std::ifstream file(logPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool Process::WaitForLog(const std::string& text, double seconds) const {
  double deadline = WallSeconds() + seconds;
  // Rereads the whole file at each poll, so text written before the call counts too.
  while (Log().find(text) == std::string::npos) {
    if (WallSeconds() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

CommandResult Run(const std::string& netns, const std::vector<std::string>& argv, double seconds) {
  Process process(netns, argv);
  std::optional<int> status = process.Wait(seconds);
  CommandResult result;
  // The log is read here because the Process destructor deletes it on return; that destructor also
  // stops a command that overran its time.
  result.output = process.Log();
  if (!status) result.output += "(no end within " + std::to_string(seconds) + " s)";
  // Death by a signal has no exit code, so WIFEXITED is asked before the code is compared.
  result.ok = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  return result;
}

// ---- namespaces, links, tables ----

std::string UniqueName(const std::string& role) { return "kfault-" + std::to_string(getpid()) + "-" + role; }

Namespace::Namespace(std::string name) : name_(std::move(name)) {
  CommandResult added = Run("", {"ip", "netns", "add", name_});
  if (!added.ok) {
    error_ = "ip netns add " + name_ + ": " + added.output;
    return;
  }
  // Kept apart from ok_: if the loopback step fails, the namespace exists and still has to be
  // deleted.
  added_ = true;
  ok_ = true;
  CommandResult up = Exec({"ip", "link", "set", "lo", "up"});
  if (!up.ok) {
    ok_ = false;
    error_ = "loopback in " + name_ + ": " + up.output;
  }
}

Namespace::~Namespace() {
  if (added_) Run("", {"ip", "netns", "delete", name_});
}

VethPair::VethPair(const Namespace& a, std::string aName, const Namespace& b, const std::string& bName)
    : a_(a), aName_(std::move(aName)) {
  CommandResult made = Run("", {"ip", "link", "add", aName_, "netns", a.name(), "type", "veth", "peer", "name", bName,
                                "netns", b.name()});
  ok_ = made.ok;
  if (!ok_) error_ = "veth " + aName_ + "-" + bName + ": " + made.output;
}

VethPair::~VethPair() {
  if (ok_) a_.Exec({"ip", "link", "delete", aName_});
}

NftTable::NftTable(const Namespace& netns, std::string name, const std::string& body)
    : netns_(netns), name_(std::move(name)) {
  TempDir dir;
  std::string path = dir.path() + "/rules.nft";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before nft reads it. The directory can go when the constructor returns, as the kernel then
  // holds the rules.
  std::ofstream(path) << "table inet " << name_ << " {\n" << body << "\n}\n";
  CommandResult loaded = netns_.Exec({"nft", "-f", path});
  ok_ = loaded.ok;
  if (!ok_) error_ = "nft table " + name_ + ": " + loaded.output;
}

NftTable::~NftTable() {
  if (ok_) netns_.Exec({"nft", "delete", "table", "inet", name_});
}

std::optional<long> NftTable::CounterPackets(const std::string& counter) const {
  CommandResult listed = netns_.Exec({"nft", "list", "counter", "inet", name_, counter});
  std::smatch match;
  // A listing with "packets 42 bytes 3528" yields 42.
  if (!listed.ok || !std::regex_search(listed.output, match, std::regex(R"(packets (\d+))"))) return std::nullopt;
  return std::stol(match[1]);
}

TempDir::TempDir() {
  char pattern[] = "/tmp/kfault-XXXXXX";
  if (mkdtemp(pattern)) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

InNamespace::InNamespace(const Namespace& netns) {
  // setns moves only the calling thread, so the way back is taken from thread-self. The descriptor
  // stays open until the destructor has used it.
  home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  int target = open(("/run/netns/" + netns.name()).c_str(), O_RDONLY | O_CLOEXEC);
  entered_ = home_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
  if (target >= 0) close(target);
}

InNamespace::~InNamespace() {
  if (entered_) setns(home_, CLONE_NEWNET);
  if (home_ >= 0) close(home_);
}

// ---- what this machine allows ----

std::optional<std::string> MissingProgram(const std::vector<std::string>& programs) {
  const char* path = std::getenv("PATH");
  for (const std::string& program : programs) {
    bool found = false;
    // An unset PATH reads as empty, so the first program asked for is reported missing; empty
    // entries are skipped.
    std::stringstream dirs(path ? path : "");
    for (std::string dir; !found && std::getline(dirs, dir, ':');)
      found = !dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0;
    if (!found) return program;
  }
  return std::nullopt;
}

std::optional<std::string> FaultsUnavailable() {
  if (geteuid() != 0) return "network faults need root (network namespaces, veth, nftables)";
  if (MissingProgram({"ip"})) return "no `ip` (iproute2) here, so no network namespaces";
  // Having the program is not enough, so a harmless listing shows whether the command really works
  // here.
  CommandResult listed = Run("", {"ip", "netns", "list"});
  if (!listed.ok) return "`ip netns` does not work here: " + listed.output;
  return std::nullopt;
}

}  // namespace kite::netfault
