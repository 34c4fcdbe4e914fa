using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using VortaEngine;

/// The settings of one deployment that are no design data: the analytics and store channels' app
/// keys and channel ids, and the configuration file's key and vector. They come from
/// "deployment.cfg" in the current directory (never from the repository: only an empty example
/// is committed), as `name=value` lines; a line whose first non-blank character is '#' is a
/// comment. Names and values are trimmed; a value may hold '='. A later line of a name replaces an
/// earlier one. A missing file, or a name it lacks, gives "". Values are never logged.
public static class DeploymentSettings
{
    /// The file's name, looked up in the current directory.
    public const string FileName = "deployment.cfg";
    /// Larger files are refused (logged once) rather than read.
    public const int MaxFileBytes = 64 * 1024;

    static Dictionary<string, string> values;

    /// The setting's value, "" when the file or the name is missing. The file is read on the first
    /// call after start or after `Reload`.
    public static string Get(string name)
    {
        if (values == null)
            values = Read(FileName);
        string value;
        return name != null && values.TryGetValue(name, out value) ? value : "";
    }

    /// Forgets what was read: the next `Get` reads the file again.
    public static void Reload()
    {
        values = null;
    }

    static Dictionary<string, string> Read(string path)
    {
        Dictionary<string, string> read = new Dictionary<string, string>(StringComparer.Ordinal);
        byte[] bytes;
        try
        {
            FileInfo info = new FileInfo(path);
            if (!info.Exists)
                return read;
            if (info.Length > MaxFileBytes)
            {
                Debug.LogErrorMessage(FileName + ": " + info.Length + " bytes, more than the " + MaxFileBytes +
                               " a settings file may have; no deployment settings are read");
                return read;
            }
            bytes = File.ReadAllBytes(path);
        }
        catch (Exception error)
        {
            Debug.LogErrorMessage(FileName + ": cannot be read (" + error.GetType().Name + "); no deployment settings are read");
            return read;
        }
        string text = new UTF8Encoding(false).GetString(bytes);
        if (text.Length > 0 && text[0] == '\uFEFF')
            text = text.Substring(1);
        string[] lines = text.Split('\n');
        for (int i = 0; i < lines.Length; ++i)
        {
            string line = lines[i].TrimEnd('\r').Trim();
            if (line.Length == 0 || line[0] == '#')
                continue;
            int equals = line.IndexOf('=');
            string name = equals < 0 ? "" : line.Substring(0, equals).Trim();
            if (name.Length == 0)
            {
                // The line itself may hold a secret: only its number is told.
                Debug.LogWarningMessage(FileName + ": line " + (i + 1) + " is no name=value line; it is left out");
                continue;
            }
            read[name] = line.Substring(equals + 1).Trim();
        }
        return read;
    }
}
