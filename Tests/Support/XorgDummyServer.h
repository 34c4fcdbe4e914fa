#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Tests/Support/XServerProcess.h"

// An X server for tests of windowed code with one X screen and two monitors side by side (the
// second to the right of the first), as a desktop with two screens has them: the X server's
// dummy video driver with two outputs, each in a mode of the size given. The server picks a free
// display number itself; DISPLAY points at it while the server lives, and the server and its
// files go when this goes out of scope (or with the test program). No input devices are taken.
class XorgDummyServer : public XServerProcess
{
public:
    XorgDummyServer(int firstWidth, int firstHeight, int secondWidth, int secondHeight)
    {
        char folder[] = "/tmp/vorta-xorg-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        m_Folder = folder;
        mkdir((m_Folder + "/conf.d").c_str(), 0700);
        if (!WriteConfig(firstWidth, firstHeight, secondWidth, secondHeight))
            return;
        const char* server = access("/usr/lib/xorg/Xorg", X_OK) == 0 ? "/usr/lib/xorg/Xorg" : "Xorg";
        Start(server,
              {"-config", m_Folder + "/xorg.conf", "-configdir", m_Folder + "/conf.d", "-logfile", m_Folder + "/xorg.log",
               "-nolisten", "tcp", "-noreset", "-novtswitch", "-sharevts"},
              15000);
    }

    ~XorgDummyServer()
    {
        Stop();
        if (!m_Folder.empty())
        {
            for (const char* name : {"/xorg.conf", "/xorg.log", "/xorg.log.old"})
                unlink((m_Folder + name).c_str());
            rmdir((m_Folder + "/conf.d").c_str());
            rmdir(m_Folder.c_str());
        }
    }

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

    std::string m_Folder;
};
