using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;
using System.Threading;
using VortaEngineTests;

// The test game server as its own process on an ephemeral loopback port: its JSON event lines and
// its commands. Events are matched as text (the server writes compact JSON).
public sealed class ServerKit : IDisposable
{
    public static string SourceFolder()
    {
        string folder = Path.GetDirectoryName(typeof(ServerKit).Assembly.Location);
        return File.ReadAllText(Path.Combine(Path.Combine(folder, ".."), Path.Combine("SessionTests", "SourceFolder.txt"))).Trim();
    }

    public static string Tool(string name)
    {
        return Path.Combine(Path.Combine(Path.Combine(SourceFolder(), "Tools"), "TestServer"), name);
    }

    Process process;
    readonly List<string> lines = new List<string>();
    public int port;

    public ServerKit(params string[] extra)
    {
        string design = Path.Combine(Path.Combine(Path.Combine(SourceFolder(), "Content"), "Design"), "GameDesign.json");
        var start = new ProcessStartInfo("python3", "\"" + Tool("game_server.py") + "\" --host 127.0.0.1 --port 0 --ids \"" + design + "\" " +
                                                    string.Join(" ", extra));
        start.UseShellExecute = false;
        start.RedirectStandardInput = true;
        start.RedirectStandardOutput = true;
        start.RedirectStandardError = true;
        process = Process.Start(start);
        // Standard error is read only when the start fails, after the process is killed.
        var reader = new Thread(() => {
            string line;
            while ((line = process.StandardOutput.ReadLine()) != null)
                lock (lines)
                {
                    lines.Add(line);
                    Monitor.PulseAll(lines);
                }
        });
        reader.IsBackground = true;
        reader.Start();
        // A loaded machine may take seconds to start the interpreter.
        string first = Next("\"event\":\"listening\"", 30000);
        if (first == null)
        {
            process.Kill();
            Assert.IsTrue(false, "the test server starts: " + process.StandardError.ReadToEnd());
        }
        int at = first.IndexOf("\"port\":") + 7;
        port = int.Parse(first.Substring(at, first.IndexOf(',', at) - at));
    }

    /// The first line not taken yet that holds every one of the texts; null after the time-out.
    public string Next(string all, int timeoutMs = 10000)
    {
        string[] parts = all.Split('|');
        DateTime until = DateTime.UtcNow.AddMilliseconds(timeoutMs);
        lock (lines)
        {
            while (true)
            {
                for (int i = 0; i < lines.Count; ++i)
                {
                    bool match = true;
                    foreach (string part in parts)
                        match &= lines[i].Contains(part);
                    if (match)
                    {
                        string found = lines[i];
                        lines.RemoveAt(i);
                        return found;
                    }
                }
                int left = (int)(until - DateTime.UtcNow).TotalMilliseconds;
                if (left <= 0)
                    return null;
                Monitor.Wait(lines, Math.Min(left, 50));
            }
        }
    }

    /// Every line that came so far and was not taken.
    public List<string> Lines()
    {
        lock (lines)
            return new List<string>(lines);
    }

    public void Command(string json)
    {
        process.StandardInput.WriteLine(json);
        process.StandardInput.Flush();
    }

    /// Sends a command and waits for its answer.
    public void Ok(string json)
    {
        Command(json);
        string answer = Next("\"event\":\"ok\"");
        Assert.IsTrue(answer != null, "the server takes " + json);
    }

    public void Dispose()
    {
        if (process == null)
            return;
        try
        {
            Command("{\"command\":\"stop\"}");
            if (!process.WaitForExit(5000))
                process.Kill();
        }
        catch (Exception)
        {
        }
        process.Dispose();
        process = null;
    }
}

// The test server's field codec as a filter: one request line, one answer line.
public sealed class CodecFilter : IDisposable
{
    Process process;

    public CodecFilter()
    {
        var start = new ProcessStartInfo("python3", "\"" + ServerKit.Tool("field_codec.py") + "\"");
        start.UseShellExecute = false;
        start.RedirectStandardInput = true;
        start.RedirectStandardOutput = true;
        process = Process.Start(start);
    }

    public string Ask(string json)
    {
        process.StandardInput.WriteLine(json);
        process.StandardInput.Flush();
        return process.StandardOutput.ReadLine();
    }

    public void Dispose()
    {
        process.StandardInput.Close();
        process.WaitForExit(5000);
        process.Dispose();
    }
}
