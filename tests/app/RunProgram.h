#pragma once
// Runs the sortline program with arguments and extra environment variables, waits for it (or ends
// it once it has printed a given text) and returns its exit code with what it printed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestUtil.h"

extern char** environ;

struct ProgramResult {
    int exitCode = -1;  // -1: did not exit normally (a crash shows here)
    std::string out, err;
};

namespace runprogram {

inline std::string Slurp(const std::string& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the program; `stopWhen` (may be empty) ends it with SIGTERM, as a desktop's "close"
// does, once its standard error holds that text (or after a minute at most).
inline ProgramResult Run(std::vector<std::string> args, const std::map<std::string, std::string>& env,
                         const std::vector<std::string>& unset, const std::string& stopWhen) {
    testutil::TempDir io;
    const std::string outFile = (io.Path() / "out").string(), errFile = (io.Path() / "err").string();
    args.insert(args.begin(), SORTLINE_EXE);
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
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramResult r;
    int rc = posix_spawn(&pid, SORTLINE_EXE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    if (!stopWhen.empty()) {
        bool exited = false;
        for (int i = 0; i < 60 * 20 && !exited; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            if (Slurp(errFile).find(stopWhen) != std::string::npos) break;
            usleep(50 * 1000);
        }
        if (!exited) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
    } else {
        waitpid(pid, &status, 0);
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(outFile);
    r.err = Slurp(errFile);
    return r;
}

}  // namespace runprogram

inline ProgramResult RunProgram(std::vector<std::string> args,
                                const std::map<std::string, std::string>& env = {},
                                const std::vector<std::string>& unset = {}) {
    return runprogram::Run(std::move(args), env, unset, {});
}

// Runs the program until its standard error holds `text`, then ends it as a desktop closes a
// window (SIGTERM, which SDL turns into a quit).
inline ProgramResult RunProgramUntil(const std::string& text, std::vector<std::string> args,
                                     const std::map<std::string, std::string>& env = {}) {
    return runprogram::Run(std::move(args), env, {}, text);
}

// Lines of a text that contain `needle`.
inline int CountLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}
