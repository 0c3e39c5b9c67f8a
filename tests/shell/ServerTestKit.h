#pragma once
// Runs the stand-in server program on a free port for a test and stops it after; and
// steps an engine until its replies are in.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/Engine.h"

extern char** environ;

namespace testkit {

class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& db) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string dbArg = db.string();
        const char* argv[] = {QUENLIT_SERVER_BINARY, "--port", "0", "--db", dbArg.c_str(), nullptr};
        if (posix_spawn(&m_pid, QUENLIT_SERVER_BINARY, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = fdopen(out[0], "r");
        char line[512] = {};
        if (m_out && std::fgets(line, sizeof line, m_out)) {
            m_firstLine = line;
            const auto at = m_firstLine.find("http://127.0.0.1:");
            if (at != std::string::npos) m_port = std::stoi(m_firstLine.substr(at + 17));
        }
    }
    ~ServerProcess() { Stop(); }

    int port() const { return m_port; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    const std::string& firstLine() const { return m_firstLine; }

    // SIGTERM and wait; the exit code (-1 when it did not exit by itself).
    int Stop() {
        if (m_pid <= 0) return m_code;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        if (m_out) std::fclose(m_out);
        m_out = nullptr;
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_code;
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_port = 0;
    int m_code = -1;
    std::string m_firstLine;
};

// Steps frames (with a short real pause between them) until `done` holds or the wall
// time runs out; whether it held.
inline bool StepUntil(engine::Engine& e, const std::function<bool()>& done, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        e.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testkit
