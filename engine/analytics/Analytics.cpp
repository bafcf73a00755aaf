#include "engine/analytics/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t RECENT_MAX = 256;

struct State {
    std::filesystem::path file;
    long long events = 0;
    std::vector<nlohmann::json> recent;
    bool writeFailureLogged = false;
};

State& S() {
    static State s;
    return s;
}

std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

}  // namespace

void Analytics::SetFile(const std::filesystem::path& path) {
    S().file = path;
    S().writeFailureLogged = false;
}

void Analytics::Open(const std::filesystem::path& dataFolder) {
    SetFile(dataFolder / FILE_NAME);
}

const std::filesystem::path& Analytics::File() {
    return S().file;
}

void Analytics::LogEvent(const std::string& name,
                         const std::vector<std::pair<std::string, nlohmann::json>>& params) {
    State& s = S();
    nlohmann::json p = nlohmann::json::object();
    for (const auto& [key, value] : params) p[key] = value;
    nlohmann::json event = {
        {"event", name}, {"params", std::move(p)}, {"seq", ++s.events}, {"time", UtcNow()}};
    // Invalid UTF-8 in a name or text is replaced, never thrown: an event cannot stop the game.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (s.recent.size() == RECENT_MAX) s.recent.erase(s.recent.begin());
    s.recent.push_back(nlohmann::json::parse(line));
    if (s.file.empty()) return;
    std::ofstream out(s.file, std::ios::app | std::ios::binary);
    if (out) out << line << '\n';
    out.flush();
    if (!out && !s.writeFailureLogged) {
        Logf("Analytics: cannot write {}", s.file.string());
        s.writeFailureLogged = true;
    }
}

long long Analytics::Events() {
    return S().events;
}

const std::vector<nlohmann::json>& Analytics::Recent() {
    return S().recent;
}

void Analytics::Reset() {
    State& s = S();
    s.file.clear();
    s.events = 0;
    s.recent.clear();
    s.writeFailureLogged = false;
}

}  // namespace engine
