#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Runs `body` in a child process inside a network namespace of its own (nothing it does reaches
// the machine's network), after the shell commands of `setup` ran there; the child's text comes
// back. Making a namespace needs root: where it cannot be made, or a setup command fails (an
// interface kind the kernel lacks), `skipReason` says why and nothing ran.
struct NamespaceRun
{
    std::string output;
    std::string skipReason;
};

inline NamespaceRun RunInNetworkNamespace(const std::vector<std::string>& setup, const std::function<std::string()>& body)
{
    NamespaceRun run;
    int channel[2];
    if (pipe(channel) != 0)
    {
        run.skipReason = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t child = fork();
    if (child < 0)
    {
        run.skipReason = std::string("fork: ") + std::strerror(errno);
        close(channel[0]);
        close(channel[1]);
        return run;
    }
    if (child == 0)
    {
        close(channel[0]);
        std::string text;
        if (unshare(CLONE_NEWNET) != 0)
            text = std::string("SKIP:a network namespace cannot be made here (") + std::strerror(errno) +
                   "; it needs root)";
        for (const std::string& command : setup)
            if (text.empty() && std::system(("(" + command + ") >/dev/null 2>&1").c_str()) != 0)
                text = "SKIP:the namespace's setup failed: " + command;
        if (text.empty())
            text = "OK:" + body();
        size_t written = 0;
        while (written < text.size())
        {
            const ssize_t count = write(channel[1], text.data() + written, text.size() - written);
            if (count <= 0)
                break;
            written += static_cast<size_t>(count);
        }
        close(channel[1]);
        _exit(0);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            text.append(buffer, static_cast<size_t>(count));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (text.rfind("SKIP:", 0) == 0)
        run.skipReason = text.substr(5);
    else if (text.rfind("OK:", 0) == 0)
        run.output = text.substr(3);
    else
        run.output = "the namespace's child ended without an answer (status " + std::to_string(status) + ")";
    return run;
}
