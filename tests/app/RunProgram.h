#pragma once
// Runs the sortline program with arguments and extra environment variables, waits for it and
// returns its exit code with what it printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

inline ProgramResult RunProgram(std::vector<std::string> args,
                                const std::map<std::string, std::string>& env = {},
                                const std::vector<std::string>& unset = {}) {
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
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& f) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

// Lines of a text that contain `needle`.
inline int CountLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}
