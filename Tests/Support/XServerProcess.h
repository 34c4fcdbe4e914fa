#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// An X server started for a test: it picks a free display number itself and reports it through
// "-displayfd"; DISPLAY points at it while the server lives. It listens on the abstract socket
// only, so no /tmp/.X11-unix file of it can be replaced or removed by a server of another network
// namespace that shares /tmp (there, the same number is free). The server is stopped (and DISPLAY
// put back) when this goes out of scope; a test program that dies takes its server along.
class XServerProcess
{
public:
    XServerProcess()
    {
        if (const char* display = getenv("DISPLAY"))
            m_SavedDisplay = display;
        m_HadDisplay = getenv("DISPLAY") != nullptr;
    }

    ~XServerProcess()
    {
        Stop();
        if (m_HadDisplay)
            setenv("DISPLAY", m_SavedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    XServerProcess(const XServerProcess&) = delete;
    XServerProcess& operator=(const XServerProcess&) = delete;

    // Runs the server with "-displayfd N -nolisten unix" and then the arguments, its output
    // thrown away, and waits up to the timeout for it to accept connections.
    void Start(const char* server, const std::vector<std::string>& arguments, int timeoutMs)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            std::vector<const char*> argv = {server, "-displayfd", fd.c_str(), "-nolisten", "unix"};
            for (const std::string& argument : arguments)
                argv.push_back(argument.c_str());
            argv.push_back(nullptr);
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0)
            {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            execvp(server, const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(pipeFds[1]);
        if (m_Pid < 0)
        {
            close(pipeFds[0]);
            return;
        }
        std::string number;
        pollfd wait{pipeFds[0], POLLIN, 0};
        // The server writes the number once it accepts connections.
        while (poll(&wait, 1, timeoutMs) > 0)
        {
            char c = 0;
            if (read(pipeFds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(pipeFds[0]);
        if (number.empty())
        {
            Stop();
            return;
        }
        m_Display = ":" + number;
        setenv("DISPLAY", m_Display.c_str(), 1);
    }

    bool IsRunning() const { return !m_Display.empty(); }
    const std::string& GetDisplay() const { return m_Display; }

protected:
    // Stops the server (a subclass removing the server's files stops it first).
    void Stop()
    {
        if (m_Pid <= 0)
            return;
        // A server told to end just before it goes back to waiting sees the signal only when it
        // next wakes up (ten minutes on, when idle): it is told again until it has ended.
        int status = 0;
        for (int tick = 0;; ++tick)
        {
            if (tick % 20 == 0)
                kill(m_Pid, SIGTERM);
            const pid_t ended = waitpid(m_Pid, &status, WNOHANG);
            if (ended == m_Pid || (ended < 0 && errno != EINTR))
                break;
            usleep(10000);
        }
        m_Pid = -1;
    }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
    std::string m_SavedDisplay;
    bool m_HadDisplay = false;
};
