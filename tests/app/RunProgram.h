#pragma once
// Runs the sortline program with arguments and extra environment variables, waits for it (or ends
// it once it has printed a given text) and returns its exit code with what it printed. A
// ProgramRun runs it alongside the test.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"

extern char** environ;

struct ProgramResult {
    int exitCode = -1;  // -1: did not exit normally (a crash, or killed at the time limit)
    bool timedOut = false;
    std::string out, err;
};

struct RunOptions {
    int timeoutSeconds = 0;            // 0: wait as long as it takes; else kill it then
    std::string workingFolder;         // empty: the test's own
    std::vector<std::string> wrapper;  // a program that runs it, e.g. {"setpriv", ..., "--"}
    std::string program;               // empty: the game as built; else this copy of it
    // Not empty: end it with `stopSignal` (SIGTERM, as a desktop's "close" does), once its
    // standard error holds this text (or after a minute at most).
    std::string stopWhen;
    int stopSignal = SIGTERM;
};

// One run of the program, started and not yet waited for.
class ProgramRun {
  public:
    ProgramRun(std::vector<std::string> args, const std::map<std::string, std::string>& env = {},
               const std::vector<std::string>& unset = {}, RunOptions options = {})
        : m_options(std::move(options)) {
        m_outFile = (m_io.Path() / "out").string();
        m_errFile = (m_io.Path() / "err").string();
        args.insert(args.begin(), m_options.program.empty() ? SORTLINE_EXE : m_options.program);
        args.insert(args.begin(), m_options.wrapper.begin(), m_options.wrapper.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            auto eq = kv.find('=');
            if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        for (const auto& k : unset) vars.erase(k);
        for (const auto& [k, v] : env) vars[k] = v;
        std::vector<std::string> flat;
        for (const auto& [k, v] : vars) flat.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& kv : flat) envp.push_back(kv.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!m_options.workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, m_options.workingFolder.c_str());
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        m_started = std::chrono::steady_clock::now();
    }
    ~ProgramRun() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Sends it `signal` while it runs.
    void Signal(int signal) {
        if (Running()) ::kill(m_pid, signal);
    }

    // Whether it is still running.
    bool Running() {
        if (m_pid <= 0) return false;
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_pid = 0;
            return false;
        }
        return true;
    }

    // What it has printed on standard error so far.
    std::string ErrSoFar() const { return Slurp(m_errFile); }

    ProgramResult Wait() {
        ProgramResult r;
        while (Running()) {
            if (!m_options.stopWhen.empty() &&
                (Slurp(m_errFile).find(m_options.stopWhen) != std::string::npos ||
                 std::chrono::steady_clock::now() - m_started > std::chrono::minutes(1))) {
                ::kill(m_pid, m_options.stopSignal);
                waitpid(m_pid, &m_status, 0);
                m_pid = 0;
                break;
            }
            if (m_options.timeoutSeconds > 0 && std::chrono::steady_clock::now() - m_started >
                                                    std::chrono::seconds(m_options.timeoutSeconds)) {
                ::kill(m_pid, SIGKILL);
                waitpid(m_pid, &m_status, 0);
                m_pid = 0;
                r.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (m_pid == 0 && !r.timedOut) r.exitCode = WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
        r.out = Slurp(m_outFile);
        r.err = Slurp(m_errFile);
        return r;
    }

  private:
    static std::string Slurp(const std::string& f) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    RunOptions m_options;
    testutil::TempDir m_io;
    std::string m_outFile, m_errFile;
    pid_t m_pid = -1;
    int m_status = 0;
    std::chrono::steady_clock::time_point m_started;
};

inline ProgramResult RunProgram(std::vector<std::string> args,
                                const std::map<std::string, std::string>& env = {},
                                const std::vector<std::string>& unset = {}, RunOptions options = {}) {
    return ProgramRun(std::move(args), env, unset, std::move(options)).Wait();
}

// Runs the program until its standard error holds `text`, then ends it as a desktop closes a
// window (SIGTERM, which SDL turns into a quit).
inline ProgramResult RunProgramUntil(const std::string& text, std::vector<std::string> args,
                                     const std::map<std::string, std::string>& env = {}) {
    RunOptions options;
    options.stopWhen = text;
    return RunProgram(std::move(args), env, {}, std::move(options));
}

// Lines of a text that contain `needle`.
inline int CountLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}
