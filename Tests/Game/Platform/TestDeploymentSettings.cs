using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using VortaEngine;
using VortaEngineTests;

// The deployment settings read from deployment.cfg in the current directory.
public static class TestDeploymentSettings
{
    // Runs `check` with the current directory a fresh folder holding the file (none when null).
    static void InFolderWith(byte[] file, Action check)
    {
        string before = Directory.GetCurrentDirectory();
        string folder = Path.Combine(Path.GetTempPath(), "deployment-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(folder);
        try
        {
            if (file != null)
                File.WriteAllBytes(Path.Combine(folder, DeploymentSettings.FileName), file);
            Directory.SetCurrentDirectory(folder);
            DeploymentSettings.Reload();
            check();
        }
        finally
        {
            Directory.SetCurrentDirectory(before);
            DeploymentSettings.Reload();
            Directory.Delete(folder, true);
        }
    }

    struct Case
    {
        public string what, file, name, value;
        public Case(string what, string file, string name, string value)
        {
            this.what = what;
            this.file = file;
            this.name = name;
            this.value = value;
        }
    }

    public static void EachLineGivesItsValueAndAnythingAbsentGivesEmptyText()
    {
        Case[] cases = {
            new Case("no file", null, "sdkAppKey", ""),
            new Case("no such name", "other=1\n", "sdkAppKey", ""),
            new Case("an empty value", "sdkAppKey=\n", "sdkAppKey", ""),
            new Case("a plain value", "sdkAppKey=abc123\n", "sdkAppKey", "abc123"),
            new Case("'=' in the value", "vector=a=b==\n", "vector", "a=b=="),
            new Case("a comment line", "# sdkAppKey=commented\nsdkAppKey=real\n", "sdkAppKey", "real"),
            new Case("a commented-out name only", "#sdkAppKey=commented\n", "sdkAppKey", ""),
            new Case("CRLF line ends", "a=1\r\nsdkAppKey=crlf\r\nb=2\r\n", "sdkAppKey", "crlf"),
            new Case("no line end at the end", "sdkAppKey=last", "sdkAppKey", "last"),
            new Case("blanks around name and value", "  sdkAppKey =  spaced  \n", "sdkAppKey", "spaced"),
            new Case("a later line wins", "sdkAppKey=first\nsdkAppKey=second\n", "sdkAppKey", "second"),
            new Case("names are case-sensitive", "SDKAPPKEY=upper\n", "sdkAppKey", ""),
            new Case("a byte-order mark", "\uFEFFsdkAppKey=marked\n", "sdkAppKey", "marked"),
            new Case("no name at all", "=orphan\n", "", ""),
        };
        foreach (Case c in cases)
        {
            byte[] bytes = c.file == null ? null : new UTF8Encoding(false).GetBytes(c.file);
            InFolderWith(bytes, () => Assert.AreEqual(c.value, DeploymentSettings.Get(c.name), c.what));
        }
        InFolderWith(null, () => Assert.AreEqual("", DeploymentSettings.Get(null), "a null name"));
    }

    public static void ALineWithoutANameIsLeftOutAndToldByNumberOnly()
    {
        InFolderWith(Encoding.UTF8.GetBytes("a=1\nsecret-without-equals\n=x\nb=2\n"), () => {
            List<string> log = LogCapture.During(() => Assert.AreEqual("2", DeploymentSettings.Get("b"), "read on"));
            Assert.AreEqual(2, log.Count, "one warning per bad line: " + string.Join(" | ", log.ToArray()));
            Assert.Contains("line 2", log[0], "the line's number");
            Assert.IsTrue(log[0].IndexOf("secret") < 0, "the line's text is not logged: " + log[0]);
            Assert.Contains("line 3", log[1], "the second bad line");
            Assert.AreEqual(0, LogCapture.During(() => DeploymentSettings.Get("a")).Count, "read and told once");
        });
    }

    public static void AnOversizedFileIsRefusedWhole()
    {
        byte[] big = new byte[DeploymentSettings.MaxFileBytes + 1];
        byte[] line = Encoding.ASCII.GetBytes("sdkAppKey=x\n");
        Array.Copy(line, big, line.Length);
        for (int i = line.Length; i < big.Length; ++i)
            big[i] = (byte)'#';
        InFolderWith(big, () => {
            List<string> log = LogCapture.During(() => Assert.AreEqual("", DeploymentSettings.Get("sdkAppKey"), "nothing read"));
            Assert.AreEqual(1, log.Count, "one error");
            Assert.Contains("deployment.cfg", log[0], "names the file");
        });
    }
}
