#pragma once

#include "Runtime/Core/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

struct LoggedMessage
{
    std::string text;
    int line;
    int mode;
    int instanceID;
};

// While it lives, records what the log sink receives, from every thread: each message as given
// (text, line, mode, context instance ID) and the console text it prints, which is kept off the
// real console. Captures nest: an inner one records into the outer ones too, and the outer ones
// go on recording once it ends. Create it before the threads that log and read it after they
// have ended.
class LogCapture
{
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        m_Outer = s_Innermost;
        s_Innermost = this;
        SetLogPreprocessHook(RecordMessage);
        SetConsolePrintHook(RecordConsole);
    }
    ~LogCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        s_Innermost = m_Outer;
        if (s_Innermost == nullptr)
        {
            SetLogPreprocessHook(nullptr);
            SetConsolePrintHook(nullptr);
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // What the console would have shown, "(Filename: ... Line: ...)" trailers included.
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return m_Console;
    }
    bool Contains(const std::string& piece) const { return Text().find(piece) != std::string::npos; }

    const std::vector<LoggedMessage>& Messages() const { return m_Messages; }
    // The texts of the messages so far; the capture starts over on messages.
    std::vector<std::string> TakeTexts()
    {
        std::vector<std::string> texts = Texts();
        std::lock_guard<std::mutex> lock(Mutex());
        m_Messages.clear();
        return texts;
    }
    // The texts of the messages, optionally only those of one log type.
    std::vector<std::string> Texts(int logType = -1) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<std::string> texts;
        for (const LoggedMessage& message : m_Messages)
            if (logType == -1 || LogTypeFromMode(message.mode) == logType)
                texts.push_back(message.text);
        return texts;
    }
    int Count(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return static_cast<int>(std::count_if(m_Messages.begin(), m_Messages.end(),
                                              [&](const LoggedMessage& m) { return m.text == text; }));
    }
    const LoggedMessage* Find(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (const LoggedMessage& message : m_Messages)
            if (message.text == text)
                return &message;
        return nullptr;
    }
    bool AnyMessageContains(const std::string& piece) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (const LoggedMessage& message : m_Messages)
            if (message.text.find(piece) != std::string::npos)
                return true;
        return false;
    }
    // Every message text, one a line, for failure output.
    std::string AllMessages() const
    {
        std::string all;
        for (const std::string& text : Texts())
            all += text + "\n";
        return all;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        m_Messages.clear();
        m_Console.clear();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    static void RecordMessage(const char* message, std::string&, std::string&, int, std::string&,
                              int& line, int mode, int instanceID)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (LogCapture* capture = s_Innermost; capture != nullptr; capture = capture->m_Outer)
            capture->m_Messages.push_back({message, line, mode, instanceID});
    }

    static int RecordConsole(int, const char* format, va_list args)
    {
        va_list measure;
        va_copy(measure, args);
        const int length = vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length < 0)
            return 0;
        std::string text(static_cast<size_t>(length) + 1, '\0');
        vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));

        std::lock_guard<std::mutex> lock(Mutex());
        for (LogCapture* capture = s_Innermost; capture != nullptr; capture = capture->m_Outer)
            capture->m_Console += text;
        return 0;
    }

    static inline LogCapture* s_Innermost = nullptr;
    LogCapture* m_Outer = nullptr;
    std::vector<LoggedMessage> m_Messages;
    std::string m_Console;
};
