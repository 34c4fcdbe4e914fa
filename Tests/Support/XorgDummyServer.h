#pragma once

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// An X server for tests of windowed code with one X screen and two monitors side by side (the
// second to the right of the first), as a desktop with two screens has them: the X server's
// dummy video driver with two outputs, each in a mode of the size given. The server picks a free
// display number itself; DISPLAY points at it while the server lives, and the server and its
// files go when this goes out of scope (or with the test program). No input devices are taken.
class XorgDummyServer
{
public:
    XorgDummyServer(int firstWidth, int firstHeight, int secondWidth, int secondHeight)
    {
        if (const char* display = getenv("DISPLAY"))
            m_SavedDisplay = display;
        m_HadDisplay = getenv("DISPLAY") != nullptr;
        char folder[] = "/tmp/vorta-xorg-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        m_Folder = folder;
        mkdir((m_Folder + "/conf.d").c_str(), 0700);
        if (!WriteConfig(firstWidth, firstHeight, secondWidth, secondHeight))
            return;
        const char* server = access("/usr/lib/xorg/Xorg", X_OK) == 0 ? "/usr/lib/xorg/Xorg" : "Xorg";
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            // A test program that dies takes its server along.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            const std::string config = m_Folder + "/xorg.conf";
            const std::string configDir = m_Folder + "/conf.d";
            const std::string log = m_Folder + "/xorg.log";
            const int devNull = open("/dev/null", O_WRONLY);
            if (devNull >= 0)
            {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            execlp(server, server, "-displayfd", fd.c_str(), "-config", config.c_str(), "-configdir",
                   configDir.c_str(), "-logfile", log.c_str(), "-nolisten", "tcp", "-noreset", "-novtswitch",
                   "-sharevts", static_cast<char*>(nullptr));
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
        while (poll(&wait, 1, 15000) > 0)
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

    ~XorgDummyServer()
    {
        Stop();
        if (m_HadDisplay)
            setenv("DISPLAY", m_SavedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (!m_Folder.empty())
        {
            for (const char* name : {"/xorg.conf", "/xorg.log", "/xorg.log.old"})
                unlink((m_Folder + name).c_str());
            rmdir((m_Folder + "/conf.d").c_str());
            rmdir(m_Folder.c_str());
        }
    }

    XorgDummyServer(const XorgDummyServer&) = delete;
    XorgDummyServer& operator=(const XorgDummyServer&) = delete;

    bool IsRunning() const { return !m_Display.empty(); }
    const std::string& GetDisplay() const { return m_Display; }

private:
    // A 60 Hz mode of that size with a pixel clock the driver accepts (12 MHz at least): the
    // line is made long enough for it.
    static std::string Modeline(int width, int height)
    {
        const int verticalTotal = height + 10;
        const int horizontalTotal =
            std::max(width + 40, static_cast<int>(std::ceil(12.0e6 / (60.0 * verticalTotal))));
        const double clockMHz = 60.0 * horizontalTotal * verticalTotal / 1.0e6;
        char line[160];
        std::snprintf(line, sizeof(line), "Modeline \"%dx%d\" %.3f %d %d %d %d %d %d %d %d", width, height, clockMHz,
                      width, width + 8, width + 16, horizontalTotal, height, height + 2, height + 4, verticalTotal);
        return line;
    }

    bool WriteConfig(int firstWidth, int firstHeight, int secondWidth, int secondHeight)
    {
        const int virtualWidth = firstWidth + secondWidth;
        const int virtualHeight = std::max(firstHeight, secondHeight);
        const int videoRamKb = std::max(16384, virtualWidth * virtualHeight * 4 / 1024 + 4096);
        std::ofstream out(m_Folder + "/xorg.conf");
        out << "Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n  Option \"AutoEnableDevices\" "
               "\"false\"\n  Option \"DontVTSwitch\" \"true\"\nEndSection\n"
            << "Section \"Device\"\n  Identifier \"card\"\n  Driver \"dummy\"\n  VideoRam " << videoRamKb
            << "\n  Option \"Monitor-DUMMY0\" \"first\"\n  Option \"Monitor-DUMMY1\" \"second\"\nEndSection\n";
        const struct
        {
            const char* name;
            int width, height, x;
        } monitors[2] = {{"first", firstWidth, firstHeight, 0}, {"second", secondWidth, secondHeight, firstWidth}};
        for (const auto& monitor : monitors)
        {
            out << "Section \"Monitor\"\n  Identifier \"" << monitor.name
                << "\"\n  HorizSync 1.0-1000.0\n  VertRefresh 30.0-120.0\n  " << Modeline(monitor.width, monitor.height)
                << "\n  Option \"PreferredMode\" \"" << monitor.width << "x" << monitor.height
                << "\"\n  Option \"Position\" \"" << monitor.x << " 0\"\n  Option \"Enable\" \"true\"\n"
                << (monitor.x == 0 ? "  Option \"Primary\" \"true\"\n" : "") << "EndSection\n";
        }
        out << "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"card\"\n  Monitor \"first\"\n  DefaultDepth "
               "24\n  SubSection \"Display\"\n    Depth 24\n    Virtual "
            << virtualWidth << " " << virtualHeight << "\n  EndSubSection\nEndSection\n";
        return static_cast<bool>(out.flush());
    }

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
    std::string m_Folder;
    std::string m_Display;
    std::string m_SavedDisplay;
    bool m_HadDisplay = false;
};
