/*
 * Starts the program in a child process with its output sent to files, waits for it, and returns
 * the exit code with both outputs as text. RunProgram prepares the store and then relies on
 * RunFirstStart for the run itself. The JSON helpers parse without exceptions, so a caller has to
 * check for a discarded value.
 */
#include "e2e/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fresh_store.h"

namespace e2e {

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

std::string TempDir(const std::string& name) {
  // The process id keeps test programs running side by side apart. Within one process, a second
  // call with the same name empties the folder.
  std::filesystem::path p = std::filesystem::path(STICKBRAWL_TEST_TMP) /
                            ("e2e-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

ProgramResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         int timeoutSeconds) {
  const std::string made = testsupport::AcceptTermsInFreshStore(args);
  ProgramResult r = RunFirstStart(args, env, timeoutSeconds);
  // Only exit code 2 takes back the store prepared above.
  if (r.exitCode == 2) testsupport::ForgetFreshStore(made);
  return r;
}

ProgramResult RunFirstStart(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            int timeoutSeconds) {
  static int counter = 0;
  std::string base = TempDir("run") + "/" + std::to_string(counter++);
  std::string outPath = base + ".out", errPath = base + ".err";
  pid_t pid = fork();
  if (pid == 0) {
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    for (const std::string& kv : env) putenv(const_cast<char*>(kv.c_str()));
    std::vector<char*> argv;
    std::string bin = STICKBRAWL_BINARY;
    argv.push_back(bin.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The alarm outlives execv, so a program that hangs is ended by SIGALRM and waitpid below
    // returns.
    alarm(timeoutSeconds);
    execv(bin.c_str(), argv.data());
    // Reached only when execv fails.
    _exit(127);
  }
  ProgramResult r;
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is reported as the shell does: SIGALRM, 14, gives 142.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  return r;
}

nlohmann::json ReadJson(const std::string& path) { return nlohmann::json::parse(Slurp(path), nullptr, false); }

nlohmann::json Pack(const std::string& lang) {
  return ReadJson(std::string(STICKBRAWL_SOURCE_DIR) + "/assets/language/" + lang + ".json");
}

std::string English(const std::string& key) {
  const nlohmann::json pack = Pack("en");
  // The check comes first because value() throws on anything but an object.
  return pack.is_object() ? pack.value(key, "") : "";
}

bool Shows(const nlohmann::json& dump, const std::string& pathPrefix) {
  for (const nlohmann::json& w : dump)
    if (w.value("path", "").rfind(pathPrefix, 0) == 0) return true;
  return false;
}

}  // namespace e2e
