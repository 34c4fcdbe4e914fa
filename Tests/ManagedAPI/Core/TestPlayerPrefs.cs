using System;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestPlayerPrefs
    {
        static void WithStore(Action test)
        {
            string folder = Path.Combine(Path.GetTempPath(), "vorta-prefs-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            PreferencesProbe.Install(folder);
            try
            {
                test();
            }
            finally
            {
                PreferencesProbe.Uninstall();
                Directory.Delete(folder, true);
            }
        }

        public static void SavedValuesSurviveIntoTheNextRunWithTheirKindsAndKeys()
        {
            WithStore(() =>
            {
                PlayerPrefs.SetInt("coins", 1200);
                PlayerPrefs.SetFloat("volume", 0.75f);
                PlayerPrefs.SetString("name", "Grüße 🎮");
                PlayerPrefs.SetInt("seat@1", 1);
                PlayerPrefs.SetInt("seat_1", 2);
                PlayerPrefs.Save();
                Assert.IsTrue(File.Exists(PreferencesProbe.FilePath()), "written to storage");

                PreferencesProbe.NextRun();
                Assert.AreEqual(1200, PlayerPrefs.GetInt("coins"), "integer");
                Assert.AreEqual(0.75f, PlayerPrefs.GetFloat("volume"), "float");
                Assert.AreEqual("Grüße 🎮", PlayerPrefs.GetString("name"), "text");
                Assert.AreEqual(1, PlayerPrefs.GetInt("seat@1"), "the key with the at sign");
                Assert.AreEqual(2, PlayerPrefs.GetInt("seat_1"), "the key with the underscore");
                Assert.AreEqual(7f, PlayerPrefs.GetFloat("coins", 7f), "an integer is no float");
                Assert.AreEqual(7, PlayerPrefs.GetInt("volume", 7), "a float is no integer");
                Assert.AreEqual("", PlayerPrefs.GetString("missing"), "missing text");
            });
        }

        public static void DeletedKeysAreGoneAndUnsavedValuesDoNotSurvive()
        {
            WithStore(() =>
            {
                PlayerPrefs.SetInt("kept", 1);
                PlayerPrefs.SetInt("dropped", 2);
                PlayerPrefs.DeleteKey("dropped");
                Assert.IsTrue(PlayerPrefs.HasKey("kept") && !PlayerPrefs.HasKey("dropped"), "deleted at once");
                PlayerPrefs.Save();
                PlayerPrefs.SetInt("unsaved", 3);
                PreferencesProbe.NextRun();
                Assert.IsTrue(PlayerPrefs.HasKey("kept"), "kept");
                Assert.IsFalse(PlayerPrefs.HasKey("dropped") || PlayerPrefs.HasKey("unsaved"), "gone");

                PlayerPrefs.DeleteAll();
                PlayerPrefs.Save();
                PreferencesProbe.NextRun();
                Assert.IsFalse(PlayerPrefs.HasKey("kept"), "all gone");
            });
        }

        public static void AFailedSaveIsLoggedAndTheValuesStayForTheNextTry()
        {
            WithStore(() =>
            {
                // A folder where the preferences file would go makes every write fail.
                Directory.CreateDirectory(PreferencesProbe.FilePath() + ".tmp");
                PlayerPrefs.SetInt("coins", 5);
                NativeProbe.StartConsoleCapture();
                PlayerPrefs.Save();
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("Could not write the preferences file", console, "logged");
                Assert.AreEqual(5, PlayerPrefs.GetInt("coins"), "kept in memory");
                Directory.Delete(PreferencesProbe.FilePath() + ".tmp");
                PlayerPrefs.Save();
                PreferencesProbe.NextRun();
                Assert.AreEqual(5, PlayerPrefs.GetInt("coins"), "written on the next try");
            });
        }

        // Text cut inside a character (half of a surrogate pair) keeps everything else, with the
        // replacement character where the half was, and a key of such text stays a key of its own.
        public static void TextWithAHalfCharacterKeepsTheRestAndItsOwnKey()
        {
            WithStore(() =>
            {
                string cut = "Nemo 🎮".Substring(0, 6);
                PlayerPrefs.SetString("name", cut);
                PlayerPrefs.SetString("low\uDC00", "second half");
                PlayerPrefs.SetString("", "empty key");
                Assert.AreEqual("Nemo \uFFFD", PlayerPrefs.GetString("name"), "the text before the cut");
                Assert.AreEqual("second half", PlayerPrefs.GetString("low\uDC00"), "its own key");
                Assert.AreEqual("empty key", PlayerPrefs.GetString(""), "not the empty key");
                PlayerPrefs.Save();
                PreferencesProbe.NextRun();
                Assert.AreEqual("Nemo \uFFFD", PlayerPrefs.GetString("name"), "in the next run");
                Assert.AreEqual("second half", PlayerPrefs.GetString("low\uDC00"), "its key in the next run");
            });
        }

        // An embedded NUL is a character like any other: "a\0b" and "a" are two keys, and texts
        // keep what follows it, ASCII or not, in this run and the next.
        public static void KeysAndTextsWithANulStayWhole()
        {
            WithStore(() =>
            {
                PlayerPrefs.SetString("a\0b", "first\0second");
                PlayerPrefs.SetString("a", "plain");
                PlayerPrefs.SetString("ü\0ß", "Grüße\0🎮");
                PlayerPrefs.SetInt("n\0", 3);
                for (int run = 0; run < 2; run++)
                {
                    string when = run == 0 ? "" : " in the next run";
                    Assert.AreEqual("first\0second", PlayerPrefs.GetString("a\0b"), "the text after the NUL" + when);
                    Assert.AreEqual("plain", PlayerPrefs.GetString("a"), "the key before the NUL is another" + when);
                    Assert.AreEqual("Grüße\0🎮", PlayerPrefs.GetString("ü\0ß"), "non-ASCII around the NUL" + when);
                    Assert.AreEqual(3, PlayerPrefs.GetInt("n\0"), "an integer" + when);
                    Assert.IsFalse(PlayerPrefs.HasKey("n"), "no key cut at the NUL" + when);
                    PlayerPrefs.Save();
                    PreferencesProbe.NextRun();
                }
                PlayerPrefs.DeleteKey("a\0b");
                Assert.AreEqual("plain", PlayerPrefs.GetString("a"), "deleting one leaves the other");
            });
        }

        public static void WithoutAStoreSettersRaise()
        {
            PlayerPrefsException e = Assert.Throws<PlayerPrefsException>(() => PlayerPrefs.SetInt("x", 1), "no store");
            Assert.AreEqual("Could not store the value in the player preferences.", e.Message, "message");
            Assert.AreEqual(4, PlayerPrefs.GetInt("x", 4), "reads give the default");
        }
    }
}
