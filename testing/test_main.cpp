// The main of every unit-test program. Tests run headless wherever they are
// started (ctest, a build folder, a debugger): SDL's dummy video and audio
// drivers unless the caller chose others. The network's serial probe writes
// to the COM ports: unless the caller names ports (pseudo-terminals), they
// lead nowhere, so no test ever writes to a real serial device. The settings
// (the registry) live in a folder of the program's own under /tmp, removed at
// its end, so that no test reads or writes the user's, and programs running
// side by side never see each other's last pilot.
//
// ctest runs all of a program's cases in one process with brief output, which
// names only the cases that fail. A case that kills the process (a crash, an
// abort, a sanitizer's report, an exit in the middle of the case) never gets
// that far, so the main names it itself: "[  CRASHED ] Suite.Case" on the
// error output, from the sanitizer's death callback, a signal handler or an
// exit handler, whichever sees the death first. A case that runs longer than
// QOR_TEST_CASE_SECONDS (300 by default) is named the same way and ends the
// program, before ctest's limit for the whole program kills it without a word.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// The running case's name, kept in a fixed buffer so that a signal handler can
// write it without allocating.
char g_running[512];
volatile sig_atomic_t g_reported = 0;
// The process that runs the cases: a death test's child (forked, or started
// again to run one statement) dies on purpose and reports nothing.
pid_t g_runner = 0;
unsigned g_caseSeconds = 300;

void WriteAll(const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

// Names the running case once, if there is one.
void ReportRunning(const char* how) {
  if (g_running[0] == '\0' || g_reported || getpid() != g_runner) return;
  g_reported = 1;
  WriteAll("\n[  CRASHED ] ");
  WriteAll(g_running);
  WriteAll(how);
  WriteAll("\n");
}

void OnSanitizerDeath() { ReportRunning(" (a sanitizer stopped the program)"); }

void OnSignal(int signal) {
  ReportRunning(signal == SIGABRT ? " (aborted)" : " (killed by a signal)");
  // Ends the program with the shell's status for a death by this signal, so
  // that ctest reads the output (and the name) instead of only the signal.
  _exit(128 + signal);
}

void OnAlarm(int) {
  ReportRunning(" (still running: the case's time is up)");
  _exit(1);
}

void OnExit() {
  if (g_running[0] == '\0' || getpid() != g_runner) return;
  ReportRunning(" (the program exited in the middle of the case)");
  // The case did not finish: the run must not pass.
  _exit(1);
}

class RunningCase : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    snprintf(g_running, sizeof g_running, "%s.%s", info.test_suite_name(), info.name());
    g_reported = 0;
    alarm(g_caseSeconds);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    alarm(0);
    g_running[0] = '\0';
  }
};

void InstallCrashReport(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) return;
  g_runner = getpid();
  testing::UnitTest::GetInstance()->listeners().Append(new RunningCase);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(OnSanitizerDeath);
  // Signals a sanitizer already handles keep its handler, which reports more
  // than a name (and calls the death callback above).
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction report {};
    report.sa_handler = OnSignal;
    report.sa_flags = SA_RESETHAND;
    sigemptyset(&report.sa_mask);
    sigaction(signal, &report, nullptr);
  }
  atexit(OnExit);
  if (const char* seconds = getenv("QOR_TEST_CASE_SECONDS")) g_caseSeconds = static_cast<unsigned>(atoi(seconds));
  struct sigaction timeUp {};
  timeUp.sa_handler = OnAlarm;
  sigemptyset(&timeUp.sa_mask);
  sigaction(SIGALRM, &timeUp, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (int port = 1; port <= 4; ++port)
    setenv(("QOR_COM" + std::to_string(port)).c_str(), "/nonexistent/tty", 0);
  char config[] = "/tmp/qor-test-config-XXXXXX";
  const bool ownConfig = mkdtemp(config) != nullptr;
  if (ownConfig) setenv("XDG_CONFIG_HOME", config, 1);
  InstallCrashReport(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (ownConfig) {
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
  }
  return result;
}
