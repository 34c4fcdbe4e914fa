using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace VortaEngine
{
    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4,
    }

    public enum ThreadPriority
    {
        Low = 0,
        BelowNormal = 1,
        Normal = 2,
        High = 4,
    }

    public enum NetworkReachability
    {
        NotReachable = 0,
        ReachableViaCarrierDataNetwork = 1,
        ReachableViaLocalAreaNetwork = 2,
    }

    [Flags]
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2,
    }

    // The scripts' view of the running player.
    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, LogType type);

        private static LogCallback logCallback;

        // Literal texts of the external-call builder; the separator and the closing text are
        // those of the stack traces.
        private const string kNullLiteral = "null";
        private const string kParameterSeparator = ", ";
        private const string kListOpen = "[";
        private const string kListClose = ")";
        private const string kEscapedQuote = "\"\\\"\"";
        private static readonly string[] kStringReplacements =
        {
            "\\", "\\\\",
            "\"", "\\\"",
            "\n", "\\n",
            "\r", "\\r",
            "\0", "",
            "\u2028", "",
            "\u2029", "",
        };

        public Application()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        public static extern int loadedLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string loadedLevelName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isLoadingLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int levelCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName)
        {
            return GetStreamProgressForLevelByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float GetStreamProgressForLevelByName(string levelName);

        public static extern int streamedBytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName)
        {
            return CanStreamedLevelBeLoadedByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool CanStreamedLevelBeLoadedByName(string levelName);

        public static extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isEditor
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool isWebPlayer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static bool isPlayer
        {
            get { return !isEditor; }
        }

        public static extern int platform
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename, int superSize);

        public static void CaptureScreenshot(string filename)
        {
            CaptureScreenshot(filename, 0);
        }

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        public static extern string dataPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string streamingAssetsPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string persistentDataPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string temporaryCachePath
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string srcValue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string absoluteURL
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static string absoluteUrl
        {
            get { return absoluteURL; }
        }

        public static extern string vortaVersion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetBuildVortaVersion();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNumericVortaVersion(string version);

        public static extern bool webSecurityEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string webSecurityHostUrl
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenURL(string url);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CommitSuicide(int mode);

        public static extern int targetFrameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int systemLanguage
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern ThreadPriority backgroundLoadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern NetworkReachability internetReachability
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        public static void ReplyToUserAuthorizationRequest(bool reply)
        {
            ReplyToUserAuthorizationRequest(reply, false);
        }

        public static int userAuthorizationRequestMode
        {
            get { return GetUserAuthorizationRequestMode_Internal(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int GetUserAuthorizationRequestMode_Internal();

        // Level loading.

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern AsyncOperation LoadLevelAsync(string monoLevelName, int index, bool additive, bool mustCompleteNextFrame);

        public static void LoadLevel(int index)
        {
            LoadLevelAsync(null, index, false, true);
        }

        public static void LoadLevel(string name)
        {
            LoadLevelAsync(name, -1, false, true);
        }

        public static AsyncOperation LoadLevelAsync(int index)
        {
            return LoadLevelAsync(null, index, false, false);
        }

        public static AsyncOperation LoadLevelAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, false, false);
        }

        public static AsyncOperation LoadLevelAdditiveAsync(int index)
        {
            return LoadLevelAsync(null, index, true, false);
        }

        public static AsyncOperation LoadLevelAdditiveAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, true, false);
        }

        public static void LoadLevelAdditive(int index)
        {
            LoadLevelAsync(null, index, true, true);
        }

        public static void LoadLevelAdditive(string name)
        {
            LoadLevelAsync(name, -1, true, true);
        }

        // The log callback.

        public static void RegisterLogCallback(LogCallback handler)
        {
            logCallback = handler;
            SetLogCallbackDefined(logCallback != null, false);
        }

        public static void RegisterLogCallbackThreaded(LogCallback handler)
        {
            logCallback = handler;
            SetLogCallbackDefined(logCallback != null, true);
        }

        private static void CallLogCallback(string logString, string stackTrace, LogType type)
        {
            LogCallback callback = logCallback;
            if (callback != null)
                callback(logString, stackTrace, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void SetLogCallbackDefined(bool defined, bool threaded);

        // External calls.

        public static void ExternalCall(string functionName, params object[] args)
        {
            Internal_ExternalCall(BuildExternalCallText(functionName, args));
        }

        public static void ExternalEval(string script)
        {
            if (script.Length > 0 && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_ExternalCall(string script);

        internal static string BuildExternalCallText(string functionName, object[] args)
        {
            StringBuilder text = new StringBuilder(functionName);
            text.Append('(');
            for (int i = 0; i < args.Length; i++)
            {
                if (i != 0)
                    text.Append(kParameterSeparator);
                text.Append(ObjectToScriptLiteral(args[i]));
            }
            text.Append(')');
            text.Append(';');
            return text.ToString();
        }

        internal static string ObjectToScriptLiteral(object value)
        {
            if (value == null)
                return kNullLiteral;
            if (value is string)
                return QuoteString((string)value);
            if (value is int || value is short || value is uint || value is ushort || value is byte)
                return value.ToString();
            if (value is float)
                return ((float)value).ToString(NumberFormatInfo.InvariantInfo);
            if (value is double)
                return ((double)value).ToString(NumberFormatInfo.InvariantInfo);
            if (value is char)
            {
                char c = (char)value;
                if (c == '"')
                    return kEscapedQuote;
                return "\"" + c + "\"";
            }
            IList list = value as IList;
            if (list != null)
            {
                StringBuilder text = new StringBuilder(kListOpen);
                for (int i = 0; i < list.Count; i++)
                {
                    if (i != 0)
                        text.Append(kParameterSeparator);
                    text.Append(ObjectToScriptLiteral(list[i]));
                }
                text.Append(kListClose);
                return text.ToString();
            }
            return QuoteString(value.ToString());
        }

        private static string QuoteString(string text)
        {
            for (int i = 0; i < kStringReplacements.Length; i += 2)
                text = text.Replace(kStringReplacements[i], kStringReplacements[i + 1]);
            return "\"" + text + "\"";
        }
    }
}
