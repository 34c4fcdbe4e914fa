#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A virtual X server for tests of windowed code: Xvfb picks a free display number itself and
// reports it; DISPLAY points at it while the server lives. The server is stopped (and DISPLAY
// put back) when this goes out of scope.
class XvfbServer
{
public:
    // A second screen makes the server show two X screens (":N.0" and ":N.1").
    explicit XvfbServer(const char* screen = "640x480x24", const char* secondScreen = nullptr)
    {
        if (const char* display = getenv("DISPLAY"))
            m_SavedDisplay = display;
        m_HadDisplay = getenv("DISPLAY") != nullptr;
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0)
            {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            if (secondScreen != nullptr)
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-screen", "1", secondScreen,
                       "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            else
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                       static_cast<char*>(nullptr));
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
        // Xvfb writes the number once it accepts connections.
        while (poll(&wait, 1, 10000) > 0)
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

    ~XvfbServer()
    {
        Stop();
        if (m_HadDisplay)
            setenv("DISPLAY", m_SavedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool IsRunning() const { return !m_Display.empty(); }
    const std::string& GetDisplay() const { return m_Display; }

private:
    void Stop()
    {
        if (m_Pid <= 0)
            return;
        kill(m_Pid, SIGTERM);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        m_Pid = -1;
    }

    pid_t m_Pid = -1;
    std::string m_Display;
    std::string m_SavedDisplay;
    bool m_HadDisplay = false;
};
