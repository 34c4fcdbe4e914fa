using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using Umeng;
using VortaEngine;
using VortaEngineTests;

// The analytics wrappers against the host's plug-in functions, whose service is the analytics
// log: the lines each call writes, the attribute texts, and the caller's map afterwards.
public static class TestAnalyticsWrappers
{
    static string LogFile()
    {
        string home = Environment.GetEnvironmentVariable("XDG_DATA_HOME");
        if (string.IsNullOrEmpty(home))
            home = Path.Combine(Environment.GetEnvironmentVariable("HOME"), Path.Combine(".local", "share"));
        string[] found = Directory.Exists(home) ? Directory.GetFiles(home, "Analytics.log", SearchOption.AllDirectories) : new string[0];
        return found.OrderByDescending(f => File.GetLastWriteTimeUtc(f)).FirstOrDefault();
    }

    // The analytics lines an action writes.
    static List<string> Lines(Action action)
    {
        Umeng.Analytics.SetAppVersion("mark");
        string file = LogFile();
        Assert.IsTrue(file != null, "the analytics log is found");
        int before = File.ReadAllLines(file).Length;
        action();
        return File.ReadAllLines(file).Skip(before).ToList();
    }

    public static void CallsWriteTheirLinesWithTheGivenArguments()
    {
        var cases = new[] {
            new { name = "a begin without label passes an empty one", call = (Action)(() => Analytics.EventBegin("e")),
                  line = "_BeginEventWithLabel \"e\" \"\"" },
            new { name = "an end without label", call = (Action)(() => Analytics.EventEnd("e")), line = "_EndEventWithLabel \"e\" \"\"" },
            new { name = "the send interval as a double", call = (Action)(() => Analytics.SetLogSendInterval(90)),
                  line = "_SetLogSendInterval 90.000000" },
            new { name = "a level", call = (Action)(() => GA.SetUserLevel("12")), line = "_SetUserLevel \"12\"" },
            new { name = "an event with a label", call = (Action)(() => Analytics.Event("e", "l")), line = "_EventWithLabel \"e\" \"l\"" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.line, string.Join(" / ", Lines(c.call)), c.name);
    }

    public static void TheValueEventLeavesAMapWithoutTheKeyAsItWasAndKeepsTheNewValueInOneWithIt()
    {
        string key = GameDesignData.Analytics.valueAttributeKey;
        var without = new Dictionary<string, string> { { "a", "1" } };
        List<string> lines = Lines(() => Analytics.Event("e", without, 5));
        Assert.AreEqual("_EventWithAttributes \"e\" \"{ \\\"a\\\":\\\"1\\\",\\\"" + key + "\\\":\\\"5\\\"}\"", string.Join(" / ", lines), "sent with the value");
        Assert.AreEqual("a=1", string.Join(",", without.Select(p => p.Key + "=" + p.Value)), "the caller's map is unchanged");
        var with = new Dictionary<string, string> { { key, "0" } };
        Analytics.Event("e", with, 7);
        Assert.AreEqual("7", with[key], "a map with the key keeps the new value");
        lines = Lines(() => Analytics.Event("e", null, 3));
        Assert.AreEqual(1, lines.Count, "a null map is a new one");
    }

    public static void AttributeTextsAreJsonWhateverTheKeysAndValuesHold()
    {
        var cases = new[] {
            new { map = new Dictionary<string, string>(), text = "{}" },
            new { map = new Dictionary<string, string> { { "k", "v" } }, text = "{ \"k\":\"v\"}" },
            new { map = new Dictionary<string, string> { { "a\"b", "c\\d" }, { "x", "line\nbreak\u0001" } },
                  text = "{ \"a\\\"b\":\"c\\\\d\",\"x\":\"line\\u000abreak\\u0001\"}" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.text, Analytics.AttributesToText(c.map), c.text);
    }

    public static void EachStartMakesACallbackObjectAndRemembersTheKeyAndChannel()
    {
        SessionTestKit.Begin("EachStartMakesACallbackObjectAndRemembersTheKeyAndChannel");
        try
        {
            BehaviourProbe.ResetFrames();
            List<string> lines = Lines(() => {
                Analytics.StartWithAppKeyAndChannelId("key1", "chan1");
                Analytics.StartWithAppKeyAndChannelId("key2", "chan2");
            });
            Assert.AreEqual("key2", Analytics.AppKey, "the key");
            Assert.AreEqual("chan2", Analytics.ChannelId, "the channel");
            Assert.AreEqual(2, CallbackObjects(), "two callback objects");
            Assert.IsTrue(lines.Contains("_StartWithAppKeyAndReportPolicyAndChannelId \"key1\" 1 \"chan1\""), "policy 1: " + string.Join(" / ", lines));
            Assert.IsTrue(lines.Exists(l => l.StartsWith("_SetWrapperTypeAndVersion")), "the wrapper is registered");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    static int CallbackObjects()
    {
        return CallbackObjectsFound.Count();
    }

    static IEnumerable<Umeng.AnalyticsCallback> CallbackObjectsFound
    {
        get { return VortaEngine.Object.FindObjectsOfType(typeof(Umeng.AnalyticsCallback)).Cast<Umeng.AnalyticsCallback>(); }
    }

    public static void TheStarterActsOnlyWithTheDevSetting()
    {
        SessionTestKit.Begin("TheStarterActsOnlyWithTheDevSetting");
        try
        {
            foreach (bool dev in new[] { false, true })
            {
                GameDesignData.devSettings = dev;
                try
                {
                    List<string> lines = Lines(() => {
                        BehaviourProbe.ResetFrames();
                        new GameObject("Starter").AddComponentOfType(typeof(AnalyticsStarter));
                        BehaviourProbe.RunFrames(2);
                    });
                    Assert.AreEqual(dev, lines.Exists(l => l.StartsWith("_StartWithAppKeyAndReportPolicyAndChannelId")), "dev " + dev + ": start");
                    Assert.AreEqual(dev, lines.Contains("_SetLogEnabled 1"), "dev " + dev + ": logging on");
                }
                finally
                {
                    GameDesignData.devSettings = false;
                }
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
