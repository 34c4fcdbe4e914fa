using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;
using VortaEngine;
using VortaEngineTests;

// The encrypted configuration file, made by openssl, read by a loader that starts in a folder
// holding it and the deployment settings: a good file applies its attributes, any bad one changes
// nothing and is logged with its path, and the loader always removes itself.
public static class TestConfigFileLoader
{
    const string Key = "vorta-test-key16";
    const string Vector = "vorta-test-vec16";
    const string Settings = "configFileKey=" + Key + "\nconfigFileVector=" + Vector + "\n";

    static string Hex(string text)
    {
        var hex = new StringBuilder();
        foreach (byte b in Encoding.UTF8.GetBytes(text))
            hex.Append(b.ToString("x2"));
        return hex.ToString();
    }

    // The plain text encrypted by the openssl command line (AES-CBC with PKCS#7 padding).
    static byte[] Encrypt(string plain, string key, string vector, string cipher)
    {
        string folder = Path.Combine(Path.GetTempPath(), "config-enc-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(folder);
        try
        {
            string input = Path.Combine(folder, "plain"), output = Path.Combine(folder, "cipher");
            File.WriteAllBytes(input, Encoding.UTF8.GetBytes(plain));
            var start = new ProcessStartInfo("openssl", "enc -" + cipher + " -K " + Hex(key) + " -iv " + Hex(vector) +
                                             " -in " + input + " -out " + output);
            start.UseShellExecute = false;
            using (Process process = Process.Start(start))
            {
                process.WaitForExit();
                Assert.AreEqual(0, process.ExitCode, "openssl enc -" + cipher);
            }
            return File.ReadAllBytes(output);
        }
        finally
        {
            Directory.Delete(folder, true);
        }
    }

    static byte[] Encrypt(string plain)
    {
        return Encrypt(plain, Key, Vector, "aes-128-cbc");
    }

    static string Document(params string[] elements)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configuration>" + string.Join("", elements) + "</Configuration>";
    }

    sealed class Outcome
    {
        public float cutFactor;
        public float[] cuts;
        public int maxCoins;
        public int versionMajor, versionMinor;
        // The balancer's thresholds 21, 22 and 23, when the loader had one.
        public int[] thresholds;
        public List<string> log;
        public bool loaderLeft;
    }

    // Starts a loader in a fresh folder with the settings and the file (each left out when null),
    // runs two frames and answers what the kill decision then holds; every value is restored after.
    static Outcome Run(string settings, byte[] file)
    {
        return Run(settings, file, false);
    }

    static Outcome Run(string settings, byte[] file, bool withBalancer)
    {
        string before = Directory.GetCurrentDirectory();
        string folder = Path.Combine(Path.GetTempPath(), "config-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(folder);
        float cutFactor = KillDecision.CutFactor;
        float[] cuts = (float[])KillDecision.CutTable.Clone();
        int maxCoins = GameConstants.MaxCoins;
        int versionMajor = FishGameManager.VersionMajor, versionMinor = FishGameManager.VersionMinor;
        int[] table = (int[])OddsBalancer.Thresholds.Clone();
        try
        {
            if (settings != null)
                File.WriteAllText(Path.Combine(folder, DeploymentSettings.FileName), settings);
            if (file != null)
                File.WriteAllBytes(Path.Combine(folder, GameDesignData.ConfigFile.fileName), file);
            Directory.SetCurrentDirectory(folder);
            DeploymentSettings.Reload();
            BehaviourProbe.ResetFrames();
            var outcome = new Outcome();
            GameObject holder = new GameObject("ConfigFileLoader");
            // The balancer's own object stays inactive: only its thresholds matter here.
            GameObject balancerHolder = new GameObject("OddsBalancer");
            balancerHolder.SetActive(false);
            OddsBalancer balancer = withBalancer ? (OddsBalancer)balancerHolder.AddComponentOfType(typeof(OddsBalancer)) : null;
            outcome.log = LogCapture.During(() =>
            {
                var loader = (ConfigFileLoader)holder.AddComponentOfType(typeof(ConfigFileLoader));
                loader.balancer = balancer;
                BehaviourProbe.RunFrames(2);
            });
            if (balancer != null)
                outcome.thresholds = new[] { balancer.threshold21, balancer.threshold22, balancer.threshold23 };
            VortaEngine.Object.DestroyImmediate(balancerHolder, false);
            outcome.loaderLeft = holder.GetComponent(typeof(ConfigFileLoader)) != null;
            outcome.cutFactor = KillDecision.CutFactor;
            outcome.cuts = (float[])KillDecision.CutTable.Clone();
            outcome.maxCoins = GameConstants.MaxCoins;
            outcome.versionMajor = FishGameManager.VersionMajor;
            outcome.versionMinor = FishGameManager.VersionMinor;
            VortaEngine.Object.DestroyImmediate(holder, false);
            return outcome;
        }
        finally
        {
            KillDecision.CutFactor = cutFactor;
            Array.Copy(cuts, KillDecision.CutTable, cuts.Length);
            GameConstants.MaxCoins = maxCoins;
            FishGameManager.VersionMajor = versionMajor;
            FishGameManager.VersionMinor = versionMinor;
            Array.Copy(table, OddsBalancer.Thresholds, table.Length);
            Directory.SetCurrentDirectory(before);
            DeploymentSettings.Reload();
            Directory.Delete(folder, true);
        }
    }

    static void AssertUnchanged(Outcome outcome, string what)
    {
        Assert.AreEqual(KillDecision.CutFactor, outcome.cutFactor, what + ": the cut factor is kept");
        for (int i = 0; i < outcome.cuts.Length; ++i)
            Assert.AreEqual(KillDecision.CutTable[i], outcome.cuts[i], what + ": cut " + i + " is kept");
        Assert.AreEqual(GameConstants.MaxCoins, outcome.maxCoins, what + ": the coin limit is kept");
        Assert.AreEqual(FishGameManager.VersionMajor, outcome.versionMajor, what + ": the manager's first value is kept");
        Assert.AreEqual(FishGameManager.VersionMinor, outcome.versionMinor, what + ": the manager's second value is kept");
    }

    static bool Logged(Outcome outcome, string kind, string part)
    {
        return outcome.log.Exists(line => line.StartsWith(kind) && line.Contains(part));
    }

    public static void AGoodFileAppliesExactlyItsAttributesAndTheLastElementWins()
    {
        float[] design = KillDecision.CutTable;
        int limit = GameConstants.MaxCoins;
        int major = FishGameManager.VersionMajor, minor = FishGameManager.VersionMinor;
        var cases = new[] {
            new { what = "two cuts and the factor",
                  plain = Document("<Odds Cut0=\"0.01\" Cut4=\"0.2\" CutFactor=\"2\"/>"),
                  factor = 2F, cut0 = 0.01F, cut1 = design[1], cut4 = 0.2F, coins = limit, major = major, minor = minor },
            new { what = "only the coin limit",
                  plain = Document("<Odds MaxCoins=\"5000\"/>"),
                  factor = 1F, cut0 = design[0], cut1 = design[1], cut4 = design[4], coins = 5000, major = major, minor = minor },
            new { what = "the last element wins; the factor only while it is 1",
                  plain = Document("<Odds Cut1=\"0.02\" CutFactor=\"2\" VersionMinor=\"5\"/>", "<Other Cut1=\"0.4\"/>",
                                   "<Odds Cut1=\"0.03\" CutFactor=\"3\" VersionMinor=\"6\"/>"),
                  factor = 2F, cut0 = design[0], cut1 = 0.03F, cut4 = design[4], coins = limit, major = major, minor = 6 },
            new { what = "an attribute that does not parse is left out",
                  plain = Document("<Odds Cut0=\"abc\" Cut1=\"0.02\" VersionMajor=\"x\"/>"),
                  factor = 1F, cut0 = design[0], cut1 = 0.02F, cut4 = design[4], coins = limit, major = major, minor = minor },
            new { what = "every integer attribute at an end of its range",
                  plain = Document("<Odds VersionMajor=\"0\" VersionMinor=\"9999\" MaxCoins=\"2147483647\" PayoutThreshold=\"0\"" +
                                   " CollectThreshold=\"100000000\" ArenaThreshold=\"5\" InputMode=\"255\" Cut2=\"0.5\"/>"),
                  factor = 1F, cut0 = design[0], cut1 = design[1], cut4 = design[4], coins = 2147483647, major = 0, minor = 9999 },
        };
        foreach (var c in cases)
        {
            Outcome outcome = Run(Settings, Encrypt(c.plain));
            Assert.IsFalse(outcome.loaderLeft, c.what + ": the loader removed itself");
            Assert.IsFalse(outcome.log.Exists(line => line.StartsWith("Error")), c.what + ": no error: " +
                           string.Join(" | ", outcome.log.ToArray()));
            Assert.AreEqual(c.factor, outcome.cutFactor, c.what + ": cut factor");
            Assert.AreEqual(c.cut0, outcome.cuts[0], c.what + ": cut 0");
            Assert.AreEqual(c.cut1, outcome.cuts[1], c.what + ": cut 1");
            Assert.AreEqual(c.cut4, outcome.cuts[4], c.what + ": cut 4");
            Assert.AreEqual(c.coins, outcome.maxCoins, c.what + ": coin limit");
            Assert.AreEqual(c.major, outcome.versionMajor, c.what + ": the manager's first value");
            Assert.AreEqual(c.minor, outcome.versionMinor, c.what + ": the manager's second value");
            Assert.AreEqual(limit, GameConstants.MaxCoins, c.what + ": the test put the coin limit back");
        }
        Outcome ranged = Run(Settings, Encrypt(cases[4].plain));
        Assert.AreEqual(0.5F, ranged.cuts[2], "a cut at its range's end");
        Outcome skipped = Run(Settings, Encrypt(cases[3].plain));
        Assert.IsTrue(Logged(skipped, "Warning", "Cut0") && Logged(skipped, "Warning", "VersionMajor"),
                      "the attributes left out are named");
    }

    // The three thresholds reach the balancer, each alone; without a balancer they are read,
    // checked and left alone.
    public static void TheThresholdsReachTheBalancerWhenThereIsOne()
    {
        int[] table = OddsBalancer.Thresholds;
        byte[] file = Encrypt(Document("<Odds PayoutThreshold=\"100\" ArenaThreshold=\"300\"/>",
                                       "<Odds CollectThreshold=\"200\"/>"));
        Outcome with = Run(Settings, file, true);
        Assert.AreEqual("100 200 300", string.Join(" ", Array.ConvertAll(with.thresholds, t => t.ToString())), "the balancer's thresholds");
        Outcome without = Run(Settings, file, false);
        Assert.IsFalse(without.log.Exists(line => line.StartsWith("Error")), "no error without a balancer");
        Assert.AreEqual(GameDesignData.OddsBalancer.thresholds[21], table[21], "the table is untouched without a balancer");
        Outcome refused = Run(Settings, Encrypt(Document("<Odds PayoutThreshold=\"100\" CollectThreshold=\"-1\"/>")), true);
        Assert.AreEqual("15000 20000 25000", string.Join(" ", Array.ConvertAll(refused.thresholds, t => t.ToString())),
                        "a refused file sets no threshold");
    }

    public static void AnAes256FileWithA32ByteKeyIsRead()
    {
        string key = "vorta-test-key-of-thirty-two-byt";
        Outcome outcome = Run("configFileKey=" + key + "\nconfigFileVector=" + Vector + "\n",
                              Encrypt(Document("<Odds Cut3=\"0.07\"/>"), key, Vector, "aes-256-cbc"));
        Assert.AreEqual(0.07F, outcome.cuts[3], "cut 3");
        Assert.IsFalse(outcome.loaderLeft, "the loader removed itself");
    }

    public static void ABadFileChangesNothingAndIsLoggedWithItsPathAndReason()
    {
        byte[] good = Encrypt(Document("<Odds Cut0=\"0.01\" CutFactor=\"2\"/>"));
        byte[] tampered = (byte[])good.Clone();
        tampered[tampered.Length - 1] ^= 0x5A;
        byte[] truncated = new byte[good.Length - 3];
        Array.Copy(good, truncated, truncated.Length);
        var oversized = new StringBuilder(Document("<Odds Cut0=\"0.01\"/>"));
        oversized.Append("<!--").Append('x', GameDesignData.ConfigFile.maxFileBytes).Append("-->");
        string externalEntity = "<?xml version=\"1.0\"?><!DOCTYPE Configuration [<!ENTITY c SYSTEM \"file:///etc/hostname\">]>" +
                                "<Configuration><Odds Cut0=\"0.01\" VersionMajor=\"&c;\"/></Configuration>";
        string internalEntity = "<?xml version=\"1.0\"?><!DOCTYPE Configuration [<!ENTITY c \"0.01\">]>" +
                                "<Configuration><Odds Cut0=\"&c;\"/></Configuration>";
        var cases = new[] {
            new { what = "a cut above its range", file = Encrypt(Document("<Odds Cut0=\"0.01\" Cut2=\"0.9\"/>")), reason = "Cut2" },
            new { what = "a negative cut", file = Encrypt(Document("<Odds Cut1=\"0.01\" Cut0=\"-0.01\"/>")), reason = "Cut0" },
            new { what = "a cut that is no number", file = Encrypt(Document("<Odds Cut0=\"0.01\" Cut2=\"NaN\"/>")), reason = "Cut2" },
            new { what = "a bad value in a later element", file = Encrypt(Document("<Odds Cut0=\"0.01\"/>", "<Odds InputMode=\"256\"/>")), reason = "InputMode" },
            new { what = "a cut factor of 0", file = Encrypt(Document("<Odds CutFactor=\"0\" Cut0=\"0.01\"/>")), reason = "CutFactor" },
            new { what = "a negative coin limit", file = Encrypt(Document("<Odds MaxCoins=\"-1\" Cut0=\"0.01\"/>")), reason = "MaxCoins" },
            new { what = "a tampered last byte", file = tampered, reason = "decrypted" },
            new { what = "a truncated file", file = truncated, reason = "decrypted" },
            new { what = "another key", file = Encrypt(Document("<Odds Cut0=\"0.01\"/>"), "another-key-16by", Vector, "aes-128-cbc"), reason = "decrypted" },
            new { what = "an empty file", file = new byte[0], reason = "decrypted" },
            new { what = "plain text, not encrypted", file = Encoding.UTF8.GetBytes(Document("<Odds Cut0=\"0.01\"/>")), reason = "decrypted" },
            new { what = "malformed XML", file = Encrypt("<Configuration><Odds Cut0=\"0.01\"></Configuration>"), reason = "XML" },
            new { what = "an external entity", file = Encrypt(externalEntity), reason = "XML" },
            new { what = "an internal entity", file = Encrypt(internalEntity), reason = "XML" },
            new { what = "a file above 64 KiB", file = Encrypt(oversized.ToString()), reason = "bytes" },
        };
        foreach (var c in cases)
        {
            Outcome outcome = Run(Settings, c.file);
            AssertUnchanged(outcome, c.what);
            Assert.IsFalse(outcome.loaderLeft, c.what + ": the loader removed itself");
            Assert.IsTrue(Logged(outcome, "Error", GameDesignData.ConfigFile.fileName) && Logged(outcome, "Error", c.reason),
                          c.what + ": logged with the path and '" + c.reason + "': " + string.Join(" | ", outcome.log.ToArray()));
            Assert.IsFalse(outcome.log.Exists(line => line.Contains(Key) || line.Contains(Vector)), c.what + ": no secret logged");
        }
    }

    public static void KeysMissingOrOfTheWrongSizeRefuseEveryFile()
    {
        byte[] good = Encrypt(Document("<Odds Cut0=\"0.01\"/>"));
        var cases = new[] {
            new { what = "no deployment settings", settings = (string)null, reason = "no key or vector" },
            new { what = "no vector", settings = "configFileKey=" + Key + "\n", reason = "no key or vector" },
            new { what = "a 10-byte key", settings = "configFileKey=short-key!\nconfigFileVector=" + Vector + "\n", reason = "key is 10 bytes" },
            new { what = "a 15-byte vector", settings = "configFileKey=" + Key + "\nconfigFileVector=vorta-test-vec1\n", reason = "vector is 15 bytes" },
        };
        foreach (var c in cases)
        {
            Outcome outcome = Run(c.settings, good);
            AssertUnchanged(outcome, c.what);
            Assert.IsFalse(outcome.loaderLeft, c.what + ": the loader removed itself");
            Assert.IsTrue(Logged(outcome, "Error", c.reason), c.what + ": " + string.Join(" | ", outcome.log.ToArray()));
        }
        Outcome again = Run(null, good);
        Assert.AreEqual(0, again.log.FindAll(line => line.Contains(DeploymentSettings.FileName)).Count,
                        "the missing key is told once: " + string.Join(" | ", again.log.ToArray()));
        Assert.AreEqual(1, again.log.FindAll(line => line.Contains("refused")).Count, "each file's refusal is told");
    }

    public static void NoFileChangesNothingAndTheLoaderStillGoes()
    {
        Outcome outcome = Run(Settings, null);
        AssertUnchanged(outcome, "no file");
        Assert.AreEqual(0, outcome.log.Count, "nothing logged: " + string.Join(" | ", outcome.log.ToArray()));
        Assert.IsFalse(outcome.loaderLeft, "the loader removed itself");
    }

    public static void DecryptRefusesEmptyCipherOrKey()
    {
        byte[] key = Encoding.UTF8.GetBytes(Key), vector = Encoding.UTF8.GetBytes(Vector);
        Assert.Throws<ArgumentException>(() => ConfigFileLoader.Decrypt(new byte[0], key, vector), "empty cipher");
        Assert.Throws<ArgumentException>(() => ConfigFileLoader.Decrypt(null, key, vector), "no cipher");
        Assert.Throws<ArgumentException>(() => ConfigFileLoader.Decrypt(new byte[16], new byte[0], vector), "empty key");
        Assert.AreEqual(Document("<Odds/>"), ConfigFileLoader.Decrypt(Encrypt(Document("<Odds/>")), key, vector), "a round trip");
    }
}
