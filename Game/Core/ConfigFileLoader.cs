using System;
using System.Globalization;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using System.Xml;
using VortaEngine;

/// Reads the optional encrypted odds configuration from the current directory once, at start,
/// and removes itself whatever happened. The file is AES (CBC, PKCS#7) with the deployment's key
/// and vector; once decrypted it is XML whose selected elements carry the override attributes.
/// A file is taken whole or not at all: one that cannot be read, decrypted or parsed, or that has
/// an attribute outside its range, changes nothing and is logged with its path and the reason.
public class ConfigFileLoader : MonoBehaviour
{
    /// The scene's odds balancer, whose thresholds a file may set; may be none.
    public OddsBalancer balancer;
    /// The AES key's and vector's texts, read from the deployment settings at `Start` (never
    /// logged). With either missing every file is refused.
    public string keyText = "";
    public string vectorText = "";

    static bool missingKeyLogged;

    /// The values a file carries, staged on a copy of the current ones so that nothing changes
    /// until the whole file has been checked.
    sealed class Staged
    {
        public float cutFactor = KillDecision.CutFactor;
        public float[] cuts = (float[])KillDecision.CutTable.Clone();
        public int?[] integers = new int?[GameDesignData.ConfigFile.integerAttributes.Length];
    }

    // Reading order of the integer attributes (the design file's table).
    const int kVersionMajor = 0;
    const int kVersionMinor = 1;
    const int kCutFactor = 2;
    const int kMaxCoins = 3;
    const int kThreshold21 = 4;
    const int kThreshold22 = 5;
    const int kThreshold23 = 6;
    const int kInputMode = 7;

    void Start()
    {
        try
        {
            keyText = DeploymentSettings.Get(GameDesignData.ConfigFile.keySetting);
            vectorText = DeploymentSettings.Get(GameDesignData.ConfigFile.vectorSetting);
            string path = Path.Combine(Directory.GetCurrentDirectory(), GameDesignData.ConfigFile.fileName);
            if (File.Exists(path))
                Load(path);
        }
        finally
        {
            Destroy(this, 0F);
        }
    }

    /// Applies the file at path when every check passes; otherwise logs why and changes nothing.
    public void Load(string path)
    {
        if (!File.Exists(path))
            return;
        Staged staged = new Staged();
        string reason = Read(path, staged);
        if (reason != null)
        {
            Debug.LogErrorMessage("configuration file " + path + " is refused, nothing changes: " + reason);
            return;
        }
        Apply(staged);
    }

    /// The plain text of cipher under key and vector: AES in its default mode (CBC, PKCS#7 padding),
    /// read as UTF-8. Empty cipher bytes or an empty key raise an argument error; a wrong key,
    /// vector or padding raises a cryptographic error.
    public static string Decrypt(byte[] cipher, byte[] key, byte[] vector)
    {
        if (cipher == null || cipher.Length == 0)
            throw new ArgumentException("no cipher bytes", "cipher");
        if (key == null || key.Length == 0)
            throw new ArgumentException("no key", "key");
        using (Aes aes = Aes.Create())
        using (ICryptoTransform decryptor = aes.CreateDecryptor(key, vector))
        {
            byte[] plain = decryptor.TransformFinalBlock(cipher, 0, cipher.Length);
            return new UTF8Encoding(false, true).GetString(plain);
        }
    }

    // Null when the file was read and checked into staged, else the reason it is refused.
    string Read(string path, Staged staged)
    {
        if (string.IsNullOrEmpty(keyText) || string.IsNullOrEmpty(vectorText))
        {
            if (!missingKeyLogged)
                Debug.LogErrorMessage("no key or vector for the configuration file in " + DeploymentSettings.FileName +
                                      " (settings " + GameDesignData.ConfigFile.keySetting + ", " +
                                      GameDesignData.ConfigFile.vectorSetting + "): every configuration file is refused");
            missingKeyLogged = true;
            return "no key or vector is set";
        }
        byte[] key = Encoding.UTF8.GetBytes(keyText);
        byte[] vector = Encoding.UTF8.GetBytes(vectorText);
        if (key.Length != 16 && key.Length != 24 && key.Length != 32)
            return "the key is " + key.Length + " bytes, not 16, 24 or 32";
        if (vector.Length != 16)
            return "the vector is " + vector.Length + " bytes, not 16";
        byte[] cipher;
        try
        {
            long length = new FileInfo(path).Length;
            if (length > GameDesignData.ConfigFile.maxFileBytes)
                return length + " bytes, more than the " + GameDesignData.ConfigFile.maxFileBytes + " allowed";
            cipher = File.ReadAllBytes(path);
        }
        catch (Exception error)
        {
            return "cannot be read (" + error.GetType().Name + ": " + error.Message + ")";
        }
        // The cipher comes in whole blocks of the cipher's block size, whatever the key's length.
        const int kBlockBytes = 16;
        if (cipher.Length == 0)
            return "cannot be decrypted: the file is empty";
        if (cipher.Length % kBlockBytes != 0)
            return "cannot be decrypted: its " + cipher.Length + " bytes are no whole number of " + kBlockBytes +
                   "-byte blocks (the file is cut short or was not encrypted)";
        string text;
        try
        {
            text = Decrypt(cipher, key, vector);
        }
        catch (Exception error)
        {
            return "cannot be decrypted with the key and vector of " + DeploymentSettings.FileName + " (" + error.GetType().Name +
                   "): the file is damaged or was encrypted with another key";
        }
        return ReadDocument(text, staged, path);
    }

    /// The reason the decrypted text would be refused, or null when it would be taken. Checks the
    /// document alone and changes nothing (the fuzz target feeds it mutated documents).
    internal static string CheckDocument(string text, string path)
    {
        return ReadDocument(text, new Staged(), path);
    }

    // Parses the decrypted text and stages every selected element's attributes; the reason when
    // the document is refused.
    static string ReadDocument(string text, Staged staged, string path)
    {
        XmlDocument document;
        try
        {
            document = Parse(text);
        }
        catch (XmlException error)
        {
            return "no well-formed XML document: " + error.Message;
        }
        XmlNodeList nodes = document.SelectNodes(GameDesignData.ConfigFile.nodePath);
        for (int i = 0; i < nodes.Count; ++i)
        {
            XmlElement element = nodes[i] as XmlElement;
            if (element == null)
                continue;
            string wrong = Stage(element, staged, path);
            if (wrong != null)
                return "element " + (i + 1) + ": " + wrong;
        }
        return null;
    }

    // No document type, nothing resolved: an entity or a reference to another file is an error.
    static XmlDocument Parse(string text)
    {
        XmlReaderSettings settings = new XmlReaderSettings();
        settings.DtdProcessing = DtdProcessing.Prohibit;
        settings.XmlResolver = null;
        XmlDocument document = new XmlDocument();
        document.XmlResolver = null;
        using (XmlReader reader = XmlReader.Create(new StringReader(text), settings))
            document.Load(reader);
        return document;
    }

    // Stages one element's attributes in reading order; the reason when one is out of its range.
    // An attribute that does not parse leaves its value as it was (a warning says so).
    static string Stage(XmlElement element, Staged staged, string path)
    {
        var integers = GameDesignData.ConfigFile.integerAttributes;
        for (int i = 0; i < integers.Length; ++i)
        {
            if (!element.HasAttribute(integers[i].name))
                continue;
            string text = element.GetAttribute(integers[i].name);
            int value;
            if (!int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out value))
            {
                Debug.LogWarningMessage("configuration file " + path + ": " + integers[i].name + " is no whole number; it is left out");
                continue;
            }
            if (value < integers[i].min || value > integers[i].max)
                return integers[i].name + " = " + value + " lies outside " + integers[i].min + " to " + integers[i].max;
            if (i == kCutFactor)
            {
                // The factor is taken only while it is still the plain 1.
                if (staged.cutFactor == 1.0F)
                    staged.cutFactor = value;
            }
            else
                staged.integers[i] = value;
        }
        var cuts = GameDesignData.ConfigFile.cutAttributes;
        for (int i = 0; i < cuts.Length && i < staged.cuts.Length; ++i)
        {
            if (!element.HasAttribute(cuts[i].name))
                continue;
            float value;
            if (!float.TryParse(element.GetAttribute(cuts[i].name), NumberStyles.Float, CultureInfo.InvariantCulture, out value))
            {
                Debug.LogWarningMessage("configuration file " + path + ": " + cuts[i].name + " is no number; it is left out");
                continue;
            }
            // Written so that NaN is out of range too.
            if (!(value >= cuts[i].min && value <= cuts[i].max))
                return cuts[i].name + " = " + value.ToString(CultureInfo.InvariantCulture) + " lies outside " +
                       cuts[i].min.ToString(CultureInfo.InvariantCulture) + " to " + cuts[i].max.ToString(CultureInfo.InvariantCulture);
            staged.cuts[i] = value;
        }
        return null;
    }

    void Apply(Staged staged)
    {
        int?[] integers = staged.integers;
        if (integers[kVersionMajor].HasValue)
            FishGameManager.VersionMajor = integers[kVersionMajor].Value;
        if (integers[kVersionMinor].HasValue)
            FishGameManager.VersionMinor = integers[kVersionMinor].Value;
        KillDecision.CutFactor = staged.cutFactor;
        if (integers[kMaxCoins].HasValue)
            GameConstants.MaxCoins = integers[kMaxCoins].Value;
        // Without a balancer the thresholds are read and checked, and left alone.
        if (balancer != null)
        {
            if (integers[kThreshold21].HasValue)
                balancer.SetThresholds(integers[kThreshold21].Value, -1, -1);
            if (integers[kThreshold22].HasValue)
                balancer.SetThresholds(-1, integers[kThreshold22].Value, -1);
            if (integers[kThreshold23].HasValue)
                balancer.SetThresholds(-1, -1, integers[kThreshold23].Value);
        }
        if (integers[kInputMode].HasValue)
            FishGameManager.SetBoardMode(integers[kInputMode].Value);
        for (int i = 0; i < staged.cuts.Length && i < KillDecision.CutTable.Length; ++i)
            KillDecision.CutTable[i] = staged.cuts[i];
    }
}
