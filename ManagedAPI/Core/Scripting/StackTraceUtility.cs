using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace VortaEngine
{
    // Produces and cleans the managed stack-trace text the engine logs.
    public class StackTraceUtility
    {
        private const string kLine = "\n";
        private const string kMessageSeparator = ": ";
        private const string kRethrowPrefix = "Rethrow as ";
        private const string kDot = ".";
        private const string kColon = ":";
        private const string kOpen = "(";
        private const string kComma = ", ";
        private const string kClose = ")";
        private const string kAt = " (at ";

        // Frames of the engine's managed plumbing and of the class library.
        private const string kRuntimeFrame1 = "System.Reflection.";
        private const string kRuntimeFrame2 = "System.Runtime.";
        private const string kRuntimeFrame3 = "System.Threading.";
        private const string kRuntimeFrame4 = "VortaEngine.SetupCoroutine";
        private const string kRuntimeFrame5 = "VortaEngine.StackTraceUtility";
        private const string kRuntimeFrame6 = "VortaEngine.UnhandledExceptionHandler";

        // Post-processing texts; the runtime writes frames as
        // "  at Class.Method (Type name) [0x0000c] in /path/File.cs:12".
        private const string kSkipPrefix = "VortaEngine.Debug:Internal_Log";
        private const string kStopPrefix = "--- End of stack trace from previous location";
        private const string kRuntimeFrameCut = " [0x";
        private const string kSkipContains1 = "StackTraceUtility:ExtractStackTrace";
        private const string kSkipContains2 = "(wrapper managed-to-native)";
        private const string kSkipContains3 = "(wrapper remoting-invoke";
        private const string kStripPrefix = "at VortaEngine.SetupCoroutine";
        private const string kBracketClose = "]";
        private const string kAtPrefix = "at ";
        private const string kBracketOpen = "[0x";
        private const string kUnknownFile = " in <filename unknown>:0";
        // Frames without symbols name their module by its identifier instead: " in <1f3e...>:0".
        private const string kUnknownModuleStart = " in <";
        private const string kUnknownModuleEnd = ">:0";
        private const string kFileMarker = "  in ";

        // Frames of this class are written without a file position.
        private const string kHiddenClass = "Debug";
        private const string kHiddenNamespace = "VortaEngine";

        private const string kNullExceptionMessage = "ExtractStringFromExceptionInternal called with null exception";
        private const string kNotExceptionMessage = "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception";

        private static string projectFolder = "";

        internal static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
        }

        public static string ExtractStackTrace()
        {
            StackTrace trace = new StackTrace(1, true);
            return FormatStackTrace(trace);
        }

        public static string ExtractStringFromException(object exception)
        {
            string message = "";
            string stackTrace = "";
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + kLine + stackTrace;
        }

        internal static void ExtractStringFromExceptionInternal(object exceptiono, out string message, out string stackTrace)
        {
            if (exceptiono == null)
                throw new ArgumentException(kNullExceptionMessage);
            Exception exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException(kNotExceptionMessage);

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string traceText = "";
            while (exception != null)
            {
                if (traceText.Length == 0)
                    traceText = exception.StackTrace;
                else
                    traceText = exception.StackTrace + kLine + traceText;

                string name = exception.GetType().Name;
                string exceptionMessage = exception.Message ?? "";
                if (exceptionMessage.Trim().Length != 0)
                    name = name + kMessageSeparator + exceptionMessage;
                message = name;
                if (exception.InnerException != null)
                    traceText = kRethrowPrefix + name + kLine + traceText;
                exception = exception.InnerException;
            }
            builder.Append(traceText + kLine);

            StackTrace trace = new StackTrace(1, true);
            builder.Append(FormatStackTrace(trace));
            stackTrace = builder.ToString();
        }

        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;

            string[] lines = oldString.Split('\n');
            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();

            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n')
                    continue;
                if (line.StartsWith(kSkipPrefix))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kStopPrefix))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && IsRuntimeFrameType(line))
                {
                    if (IsRuntimeFrameType(lines[i + 1]))
                        continue;
                    int cut = line.IndexOf(kRuntimeFrameCut);
                    if (cut != -1)
                        line = line.Substring(0, cut);
                }
                if (line.IndexOf(kSkipContains1) != -1 || line.IndexOf(kSkipContains2) != -1 || line.IndexOf(kSkipContains3) != -1)
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kStripPrefix) && line.EndsWith(kBracketClose))
                    continue;
                if (line.StartsWith(kAtPrefix))
                    line = line.Remove(0, 3);

                int open = line.IndexOf(kBracketOpen);
                if (open != -1)
                {
                    int close = line.IndexOf(kBracketClose, open);
                    if (close > open)
                        line = line.Remove(open, close - open + 1);
                }

                line = RemoveUnknownModulePosition(line);
                line = line.Replace(kUnknownFile, "");
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');

                int marker = line.LastIndexOf(kFileMarker);
                if (marker != -1)
                {
                    line = line.Remove(marker, 5);
                    line = line.Insert(marker, kAt);
                    line = line + kClose;
                }
                builder.Append(line + kLine);
            }
            return builder.ToString();
        }

        private static string RemoveUnknownModulePosition(string line)
        {
            if (!line.EndsWith(kUnknownModuleEnd))
                return line;
            int start = line.LastIndexOf(kUnknownModuleStart);
            if (start == -1)
                return line;
            return line.Substring(0, start).TrimEnd();
        }

        internal static bool IsRuntimeFrameType(object text)
        {
            string frame = (string)text;
            return frame.StartsWith(kRuntimeFrame1) || frame.StartsWith(kRuntimeFrame2) || frame.StartsWith(kRuntimeFrame3)
                || frame.StartsWith(kRuntimeFrame4) || frame.StartsWith(kRuntimeFrame5) || frame.StartsWith(kRuntimeFrame6);
        }

        internal static string FormatStackTrace(StackTrace trace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < trace.FrameCount; i++)
            {
                StackFrame frame = trace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type declaringType = method.DeclaringType;
                if (declaringType == null)
                    continue;

                string ns = declaringType.Namespace;
                if (ns != null && ns.Length != 0)
                {
                    builder.Append(ns);
                    builder.Append(kDot);
                }
                builder.Append(declaringType.Name);
                builder.Append(kColon);
                builder.Append(method.Name);
                builder.Append(kOpen);
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        builder.Append(kComma);
                    builder.Append(parameters[p].ParameterType.Name);
                }
                builder.Append(kClose);

                string fileName = frame.GetFileName();
                if (fileName != null && !(declaringType.Name == kHiddenClass && declaringType.Namespace == kHiddenNamespace))
                {
                    builder.Append(kAt);
                    if (fileName.StartsWith(projectFolder))
                        fileName = fileName.Substring(projectFolder.Length);
                    builder.Append(fileName);
                    builder.Append(kColon);
                    builder.Append(frame.GetFileLineNumber().ToString());
                    builder.Append(kClose);
                }
                builder.Append(kLine);
            }
            return builder.ToString();
        }
    }
}
