/*
 * Starts a Python web server as a child process and gives tests its address and the requests it
 * has recorded. The constructor forks, ties the child's standard input and output to two pipes and
 * waits for the line that names the port. From then on the two sides share only the record file,
 * which Requests parses afresh at each call, one JSON object a line. The destructor closes the
 * input pipe, kills the child and reaps it.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// The tests' web server (Tests/Runtime/Loading/Reference/web_server.py) on 127.0.0.1 at a free
// port, for as long as this object lives. It records every request it receives in a file that
// Requests() reads back.
class LoopbackWebServer
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        std::string host;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The first header of that name (case-insensitive), or empty.
        std::string Header(const std::string& name) const
        {
            // Headers keep the order and the duplicates of the record, so a name sent twice gives
            // its first value here. An empty result can also mean a header sent with an empty
            // value; HasHeader tells the two apart.
            for (const auto& [key, value] : headers)
            {
                if (Lower(key) == Lower(name))
                    return value;
            }
            return std::string();
        }
        bool HasHeader(const std::string& name) const
        {
            for (const auto& header : headers)
            {
                if (Lower(header.first) == Lower(name))
                    return true;
            }
            return false;
        }
    };

    // script: the server's path; recordFile: where it writes; httpsFolder: non-empty for TLS with a
    // self-signed certificate written there ("cert.pem").
    LoopbackWebServer(const std::string& script, const std::string& recordFile, const std::string& httpsFolder = "")
        : m_RecordFile(recordFile)
    {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            return;
        m_Process = fork();
        if (m_Process == 0)
        {
            // The child's ends of the pipes become its standard input and output. It closes the
            // parent's ends, since a write end of its own input left open would keep it from ever
            // seeing the end of that input.
            dup2(input[0], 0);
            dup2(output[1], 1);
            close(input[1]);
            close(output[0]);
            if (httpsFolder.empty())
                execlp("python3", "python3", script.c_str(), recordFile.c_str(), static_cast<char*>(nullptr));
            else
                execlp("python3", "python3", script.c_str(), recordFile.c_str(), "--https", httpsFolder.c_str(),
                       static_cast<char*>(nullptr));
            // Reached only when execlp fails, for example without python3 on the path. _exit
            // leaves without running the exit handlers or flushing the stdio buffers copied from
            // the test process.
            _exit(127);
        }
        close(input[0]);
        // Without this close the parent would itself hold the output pipe open, and the read below
        // would wait forever if the child ended without printing a port.
        close(output[1]);
        m_Input = input[1];
        FILE* reader = fdopen(output[0], "r");
        if (reader != nullptr)
        {
            // Blocks until the server prints its port, so a test can connect as soon as the
            // constructor returns. If the child ends first, the read fails and the port stays 0,
            // which is how a test can tell that the start failed.
            if (fscanf(reader, "port %d", &m_Port) != 1)
                m_Port = 0;
            fclose(reader);
        }
    }

    ~LoopbackWebServer()
    {
        if (m_Input >= 0)
            close(m_Input);
        // The test for a positive ID matters: after a failed fork it is -1, and kill with -1 would
        // signal every process the user may signal.
        if (m_Process > 0)
        {
            kill(m_Process, SIGKILL);
            // Collects the killed child, so that no zombie process is left for the rest of the
            // test run.
            waitpid(m_Process, nullptr, 0);
        }
    }

    // A copy would close the same pipe and kill the same process a second time.
    LoopbackWebServer(const LoopbackWebServer&) = delete;
    LoopbackWebServer& operator=(const LoopbackWebServer&) = delete;

    int Port() const { return m_Port; }
    // The scheme is not derived from how the server was started: with an httpsFolder the caller
    // passes "https".
    std::string Url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }

    std::vector<Request> Requests() const
    {
        std::vector<Request> requests;
        std::ifstream file(m_RecordFile);
        std::string line;
        while (std::getline(file, line))
        {
            // Parsing without exceptions turns a line that is not valid JSON, such as one still
            // being written, into a discarded value that is skipped.
            const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_discarded())
                continue;
            Request request;
            request.method = entry.value("method", "");
            request.path = entry.value("path", "");
            request.host = entry.value("host", "");
            for (const auto& header : entry["headers"])
                request.headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
            request.body = Base64Decode(entry.value("body", ""));
            requests.push_back(std::move(request));
        }
        return requests;
    }

private:
    // Changes ASCII letters only, so the result does not depend on the locale.
    static std::string Lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return text;
    }

    // Gathers six bits a character and emits a byte whenever eight are there. For "TWE=", T and W
    // (19 and 22) make 1238 with 12 bits; shifted right by 4 that is 77, "M". E (4) brings the 4
    // bits left to 10 and gives 97, "a". The "=" is skipped like any other character outside the
    // alphabet, and the last 2 bits are dropped.
    static std::string Base64Decode(const std::string& text)
    {
        std::string out;
        int value = 0;
        int bits = 0;
        for (char c : text)
        {
            int digit;
            if (c >= 'A' && c <= 'Z')
                digit = c - 'A';
            else if (c >= 'a' && c <= 'z')
                digit = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                digit = c - '0' + 52;
            else if (c == '+')
                digit = 62;
            else if (c == '/')
                digit = 63;
            else
                continue;
            value = (value << 6) | digit;
            bits += 6;
            if (bits >= 8)
            {
                bits -= 8;
                out.push_back(static_cast<char>((value >> bits) & 0xFF));
            }
        }
        return out;
    }

    std::string m_RecordFile;
    pid_t m_Process = -1;
    int m_Input = -1;
    int m_Port = 0;
};
