#include "engine/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"

extern char** environ;

namespace engine {

Browser::Browser(Engine& engine) : m_engine(engine) {}

Browser& Browser::Of(Engine& engine) { return engine.Service<Browser>(); }

bool Browser::IsWebAddress(const std::string& url, const std::string& scheme) {
    const std::string prefix = scheme + "://";
    if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '"' || c == '\\') return false;
    // The host runs to the first '/', '?' or '#', and may not be empty or start with a
    // user part that could hide the real host.
    const std::size_t hostStart = prefix.size();
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    return !host.empty() && host.find('@') == std::string::npos && host[0] != ':' && host[0] != '-';
}

Status Browser::Open(const std::string& url) {
    if (!IsWebAddress(url, "https") && !IsWebAddress(url, "http"))
        return Status::Fail("not a web address: \"" + url.substr(0, 80) + "\"");
    m_opened.push_back(url);
    if (m_engine.options().headless) {
        Log::Info("browser: ", url, " (not opened in a headless run)");
        return Status::Ok();
    }
    // Argument list only: the address never meets a shell.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (failed != 0) return Status::Fail(std::string("the browser cannot be started: ") + std::strerror(failed));
    // The opener hands over to the browser and ends soon; a thread reaps it so it
    // leaves no zombie and the frame does not wait.
    std::thread([pid] {
        int status = 0;
        (void)waitpid(pid, &status, 0);
    }).detach();
    Log::Info("browser: opened ", url);
    return Status::Ok();
}

}  // namespace engine
