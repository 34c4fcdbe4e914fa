using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;
using VortaEngine;

namespace Umeng
{
    /// The update information the analytics service's update check fills.
    [StructLayout(LayoutKind.Sequential)]
    public class AppUpdateInfo
    {
        public bool update;
        public string version;
        public string path;
        public string log;
    }

    /// The component of the object the analytics service's answers are sent to.
    public class AnalyticsCallback : MonoBehaviour
    {
    }

    /// Usage reporting through the host's analytics plug-in functions: the start of reporting,
    /// events, timed events, page views, online configuration and the update check. Arguments go
    /// on unchanged; no result is checked.
    public static class Analytics
    {
        public delegate void CheckUpdateDelegate(AppUpdateInfo info);

        static string appKey;
        static string channelId;
        static CheckUpdateDelegate updateCallback;
        // Kept alive for as long as the native side may call it.
        static CheckUpdateDelegate updateHandler;

        const string kWrapperType = "Vorta";
        const string kWrapperVersion = "1.0";

        [DllImport("__Internal")] static extern void _SetWrapperTypeAndVersion(string type, string version);
        [DllImport("__Internal")] static extern void _StartWithAppKeyAndReportPolicyAndChannelId(string key, int policy, string channel);
        [DllImport("__Internal")] static extern void _SetAppVersion(string version);
        [DllImport("__Internal")] static extern void _SetLogEnabled(bool enabled);
        [DllImport("__Internal")] static extern void _SetCrashReportEnabled(bool enabled);
        [DllImport("__Internal")] static extern void _SetLogSendInterval(double seconds);
        [DllImport("__Internal")] static extern void _Event(string id);
        [DllImport("__Internal")] static extern void _EventWithLabel(string id, string label);
        [DllImport("__Internal")] static extern void _EventWithAttributes(string id, string attributes);
        [DllImport("__Internal")] static extern void _BeginEventWithLabel(string id, string label);
        [DllImport("__Internal")] static extern void _BeginEventWithPrimarykeyAndAttributes(string id, string key, string attributes);
        [DllImport("__Internal")] static extern void _EndEventWithLabel(string id, string label);
        [DllImport("__Internal")] static extern void _EndEventWithPrimarykey(string id, string key);
        [DllImport("__Internal")] static extern void _EventWithDuration(string id, int duration);
        [DllImport("__Internal")] static extern void _EventWithLabelAndDuration(string id, string label, int duration);
        [DllImport("__Internal")] static extern void _EventWithAttributesAndDuration(string id, string attributes, int duration);
        [DllImport("__Internal")] static extern void _BeginLogPageView(string page);
        [DllImport("__Internal")] static extern void _EndLogPageView(string page);
        [DllImport("__Internal")] static extern void _LogPageViewWithSeconds(string page, int seconds);
        [DllImport("__Internal")] static extern void _UpdateOnlineConfig();
        [DllImport("__Internal")] static extern string _GetConfigParamsForKey(string key);
        [DllImport("__Internal")] static extern string _GetDeviceID();
        [DllImport("__Internal")] static extern void _CheckUpdate();
        [DllImport("__Internal")] static extern void _CheckUpdateAndCancelButtonTitleAndOtherButtonTitles(string title, string cancel, string other);
        [DllImport("__Internal")] static extern void _CheckUpdateWithDelegate(CheckUpdateDelegate handler);

        /// Makes a new callback object (a second start makes a second one), registers the wrapper
        /// and starts reporting with report policy 1.
        public static void StartWithAppKeyAndChannelId(string key, string channel)
        {
            EnsureCallbackObject();
            _SetWrapperTypeAndVersion(kWrapperType, kWrapperVersion);
            StartWithAppKeyAndReportPolicyAndChannelId(key, 1, channel);
        }

        public static void EnsureCallbackObject()
        {
            GameObject holder = new GameObject(GameDesignData.Analytics.callbackObjectName);
            holder.AddComponentOfType(typeof(AnalyticsCallback));
        }

        public static void StartWithAppKeyAndReportPolicyAndChannelId(string key, int policy, string channel)
        {
            _StartWithAppKeyAndReportPolicyAndChannelId(key, policy, channel);
            appKey = key;
            channelId = channel;
        }

        public static string AppKey { get { return appKey; } }
        public static string ChannelId { get { return channelId; } }

        public static void SetAppVersion(string version) { _SetAppVersion(version); }
        public static void SetLogEnabled(bool enabled) { _SetLogEnabled(enabled); }
        public static void SetCrashReportEnabled(bool enabled) { _SetCrashReportEnabled(enabled); }
        public static void SetLogSendInterval(int seconds) { _SetLogSendInterval(seconds); }

        public static void Event(string id) { _Event(id); }
        public static void Event(string id, string label) { _EventWithLabel(id, label); }
        public static void Event(string id, Dictionary<string, string> attributes) { _EventWithAttributes(id, AttributesToText(attributes)); }

        /// Sends the value under the design's attribute key. A map without the key is left as it
        /// was; in a map that has it, the key keeps the new value.
        public static void Event(string id, Dictionary<string, string> attributes, int value)
        {
            if (attributes == null)
                attributes = new Dictionary<string, string>();
            string key = GameDesignData.Analytics.valueAttributeKey;
            string text = value.ToString(System.Globalization.CultureInfo.InvariantCulture);
            if (!attributes.ContainsKey(key))
            {
                attributes.Add(key, text);
                _EventWithAttributes(id, AttributesToText(attributes));
                attributes.Remove(key);
            }
            else
            {
                attributes[key] = text;
                _EventWithAttributes(id, AttributesToText(attributes));
            }
        }

        public static void EventBegin(string id) { _BeginEventWithLabel(id, ""); }
        public static void EventBegin(string id, string label) { _BeginEventWithLabel(id, label); }
        public static void EventBegin(string id, string primaryKey, Dictionary<string, string> attributes)
        {
            _BeginEventWithPrimarykeyAndAttributes(id, primaryKey, AttributesToText(attributes));
        }
        public static void EventEnd(string id) { _EndEventWithLabel(id, ""); }
        public static void EventEnd(string id, string label) { _EndEventWithLabel(id, label); }
        public static void EventEndWithPrimaryKey(string id, string primaryKey) { _EndEventWithPrimarykey(id, primaryKey); }
        public static void EventDuration(string id, int duration) { _EventWithDuration(id, duration); }
        public static void EventDuration(string id, string label, int duration) { _EventWithLabelAndDuration(id, label, duration); }
        public static void EventDuration(string id, Dictionary<string, string> attributes, int duration)
        {
            _EventWithAttributesAndDuration(id, AttributesToText(attributes), duration);
        }

        public static void PageBegin(string page) { _BeginLogPageView(page); }
        public static void PageEnd(string page) { _EndLogPageView(page); }
        public static void LogPageView(string page, int seconds) { _LogPageViewWithSeconds(page, seconds); }
        public static void UpdateOnlineConfig() { _UpdateOnlineConfig(); }
        public static string GetConfigParamsForKey(string key) { return _GetConfigParamsForKey(key); }
        public static string GetDeviceID() { return _GetDeviceID(); }
        public static void CheckUpdate() { _CheckUpdate(); }
        public static void CheckUpdate(string title, string cancelTitle, string otherTitles)
        {
            _CheckUpdateAndCancelButtonTitleAndOtherButtonTitles(title, cancelTitle, otherTitles);
        }

        public static void CheckUpdate(CheckUpdateDelegate callback)
        {
            updateCallback = callback;
            updateHandler = OnCheckUpdateResult;
            _CheckUpdateWithDelegate(updateHandler);
        }

        public static void OnCheckUpdateResult(AppUpdateInfo info)
        {
            if (updateCallback != null)
                updateCallback(info);
        }

        /// The map as a JSON object, its keys and values escaped, in the map's order.
        public static string AttributesToText(Dictionary<string, string> attributes)
        {
            var text = new StringBuilder("{ ");
            if (attributes != null)
                foreach (KeyValuePair<string, string> pair in attributes)
                    text.Append(Quoted(pair.Key)).Append(':').Append(Quoted(pair.Value)).Append(',');
            text[text.Length - 1] = '}';
            return text.ToString();
        }

        static string Quoted(string text)
        {
            var quoted = new StringBuilder("\"");
            foreach (char c in text ?? "")
            {
                if (c == '"' || c == '\\')
                    quoted.Append('\\').Append(c);
                else if (c < 0x20 || c == 0x7F || c == '\u2028' || c == '\u2029')
                    quoted.Append("\\u").Append(((int)c).ToString("x4"));
                else
                    quoted.Append(c);
            }
            return quoted.Append('"').ToString();
        }
    }

    /// Player level and game-economy reports.
    public static class GA
    {
        [DllImport("__Internal")] static extern void _SetUserLevel(string level);
        [DllImport("__Internal")] static extern void _SetUserInfo(string user, int sex, int age, string platform);
        [DllImport("__Internal")] static extern void _StartLevel(string level);
        [DllImport("__Internal")] static extern void _FinishLevel(string level);
        [DllImport("__Internal")] static extern void _FailLevel(string level);
        [DllImport("__Internal")] static extern void _Use(string item, int amount, double price);
        [DllImport("__Internal")] static extern void _BonusCoin(double coin, int source);
        [DllImport("__Internal")] static extern void _BonusItem(string item, int amount, double price, int source);

        public static void SetUserLevel(string level) { _SetUserLevel(level); }
        public static void SetUserInfo(string user, int sex, int age, string platform) { _SetUserInfo(user, sex, age, platform); }
        public static void StartLevel(string level) { _StartLevel(level); }
        public static void FinishLevel(string level) { _FinishLevel(level); }
        public static void FailLevel(string level) { _FailLevel(level); }
        public static void Use(string item, int amount, double price) { _Use(item, amount, price); }
        public static void BonusCoin(double coin, int source) { _BonusCoin(coin, source); }
        public static void BonusItem(string item, int amount, double price, int source) { _BonusItem(item, amount, price, source); }
    }
}
