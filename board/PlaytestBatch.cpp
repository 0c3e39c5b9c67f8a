/*
 * Plays a list of tasks and returns their results in task order, either one after another in this
 * process or spread over forked children. Separate processes let plays run side by side although
 * each one uses process-wide state. Children report through temporary files, and one failed child
 * or missing result makes the whole batch return nothing.
 */
#include "board/PlaytestBatch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace board {

namespace {

// The request is taken by value, so the task's level and seed change only this copy.
PlaytestPlayed PlayOne(PlaytestRequest request, const PlaytestTask& task) {
    request.level = task.level;
    request.seed = task.seed;
    std::ostringstream out;
    PlaytestPlayed p;
    p.result = RunPlaytest(request, out);
    p.printed = out.str();
    return p;
}

// Consumes the newline without storing it, and also stops at the end of the file.
void ReadLine(std::FILE* file, std::string& into) {
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) into += static_cast<char>(c);
}

// A child writes "<task> <status> <printed bytes>\n<printed><result line>\n<fault>\n"
// per play into its own temporary file; the parent reads them all back once every
// child has ended.
std::optional<std::vector<PlaytestPlayed>> PlayInProcesses(const PlaytestRequest& request,
                                                           const std::vector<PlaytestTask>& tasks, int jobs) {
    std::vector<std::FILE*> files;
    std::vector<pid_t> children;
    // Output still buffered at the fork would be copied into each child and could be written
    // twice.
    std::cout.flush();
    std::fflush(nullptr);
    for (int j = 0; j < jobs; ++j) {
        // Opened before the fork so that parent and child share the same open file.
        std::FILE* file = std::tmpfile();
        if (!file) break;
        const pid_t pid = fork();
        if (pid < 0) {
            std::fclose(file);
            break;
        }
        if (pid == 0) {
            // Tasks are dealt out by stride, with no queue to share: with 3 jobs and 8 tasks,
            // child 1 plays tasks 1, 4 and 7.
            for (std::size_t i = static_cast<std::size_t>(j); i < tasks.size(); i += static_cast<std::size_t>(jobs)) {
                const PlaytestPlayed p = PlayOne(request, tasks[i]);
                // The byte count lets the parent read the printed text whole, although it contains
                // newlines.
                std::fprintf(file, "%zu %d %zu\n", i, p.result.status, p.printed.size());
                std::fwrite(p.printed.data(), 1, p.printed.size(), file);
                std::fprintf(file, "%s\n%s\n", FormatPlaytestResult(p.result).c_str(), p.result.fault.c_str());
            }
            // No exit handlers: they belong to the parent (its test runner, its buffers).
            _exit(std::fflush(file) == 0 ? 0 : 1);
        }
        files.push_back(file);
        children.push_back(pid);
    }
    // Falls short when a file or fork failed above; the children already started are still waited
    // for.
    bool ok = static_cast<int>(children.size()) == jobs;
    for (pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    std::vector<PlaytestPlayed> played(tasks.size());
    std::vector<bool> seen(tasks.size(), false);
    for (std::FILE* file : files) {
        // The file position is shared with the child and stands where its writing ended.
        std::rewind(file);
        std::size_t index = 0, bytes = 0;
        int status = 0;
        // The newline is read by hand because whitespace in the format would also swallow any at
        // the start of the printed text.
        while (ok && std::fscanf(file, "%zu %d %zu", &index, &status, &bytes) == 3 && std::fgetc(file) == '\n') {
            if (index >= tasks.size() || seen[index]) {
                ok = false;
                break;
            }
            PlaytestPlayed& p = played[index];
            p.printed.resize(bytes);
            if (bytes && std::fread(p.printed.data(), 1, bytes, file) != bytes) ok = false;
            std::string line, fault;
            ReadLine(file, line);
            ReadLine(file, fault);
            const auto result = ParsePlaytestResult(line);
            if (!result) ok = false;
            else p.result = *result;
            // Must follow the assignment above, which replaces the whole result with one that
            // lacks status and fault.
            p.result.status = status;
            p.result.fault = fault;
            seen[index] = true;
        }
        std::fclose(file);
    }
    ok = ok && std::all_of(seen.begin(), seen.end(), [](bool s) { return s; });
    if (!ok) return std::nullopt;
    return played;
}

}  // namespace

std::optional<std::vector<PlaytestPlayed>> RunPlaytests(const PlaytestRequest& request,
                                                        const std::vector<PlaytestTask>& tasks, int jobs) {
    // With 8 jobs and 3 tasks only 3 children start, so none is idle. An empty task list gives 0
    // and takes the serial path, returning an empty list.
    jobs = std::min(jobs, static_cast<int>(tasks.size()));
    if (jobs > 1) return PlayInProcesses(request, tasks, jobs);
    std::vector<PlaytestPlayed> played;
    played.reserve(tasks.size());
    for (const PlaytestTask& t : tasks) played.push_back(PlayOne(request, t));
    return played;
}

}  // namespace board
