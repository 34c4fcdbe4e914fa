using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Security;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestLogWriterAndHelpers
    {
        public static void ConsoleOutputReachesTheEngineConsole()
        {
            TextWriter original = Console.Out;
            NativeProbe.StartConsoleCapture();
            try
            {
                LogWriterInstaller.Init();
                Console.Write('x');
                Console.Write("yz");
                Console.WriteLine(42);
            }
            finally
            {
                Console.SetOut(original);
            }
            Assert.AreEqual("xyz42" + Environment.NewLine, NativeProbe.StopConsoleCapture(), "console text");
            Assert.AreEqual(System.Text.Encoding.UTF8, new VortaLogWriter().Encoding, "encoding");
        }

        public static void NullTextPrintsNothing()
        {
            NativeProbe.StartConsoleCapture();
            VortaLogWriter.WriteStringToVortaLog(null);
            VortaLogWriter.WriteStringToVortaLog("caf\u00e9");
            Assert.AreEqual("caf\u00e9", NativeProbe.StopConsoleCapture(), "only the real text");
        }

        public static void FormatUtilityUsesCompositeFormatting()
        {
            Assert.AreEqual("(1, a, 2.5)", FormatUtility.Format("({0}, {1}, {2})", 1, "a", 2.5), "composite");
        }

        public static void FirstEightBytesNeedEightBytes()
        {
            Assert.AreEqual("", ReflectionHelpers.FormatFirstEightBytes(null), "null");
            Assert.AreEqual("", ReflectionHelpers.FormatFirstEightBytes(new byte[7]), "seven bytes");
            Assert.AreEqual("0102030405060708", ReflectionHelpers.FormatFirstEightBytes(new byte[] { 1, 2, 3, 4, 5, 6, 7, 8, 9 }), "nine bytes");
        }

        public static void FixedClassLookups()
        {
            Assert.IsNull(ReflectionHelpers.TryGetTypeFromAssembly("Some.Type", "No.Such.Assembly"), "missing assembly");
            Assert.IsNotNull(ReflectionHelpers.GetMethodOfFixedClass("ToHex"), "method of the fixed class");
            SecurityException e = Assert.Throws<SecurityException>(() => ReflectionHelpers.GetMethodOfFixedClass("NoSuchMethod"), "missing method");
            Assert.Contains("NoSuchMethod", e.Message, "message names the method");
            Assert.IsFalse(ReflectionHelpers.IsCallerTrusted(null), "first answer");
            Assert.IsTrue(ReflectionHelpers.IsMemberAllowed(null, null), "second answer");
            Assert.IsTrue(new ReflectionHelpers().IsInvocationAllowed(null, null), "third answer");
        }

        private static object RoundTrip(object value)
        {
            BinaryFormatter formatter = new BinaryFormatter();
            formatter.SurrogateSelector = new CollectionSurrogateSelector();
            using (MemoryStream stream = new MemoryStream())
            {
                formatter.Serialize(stream, value);
                stream.Position = 0;
                return formatter.Deserialize(stream);
            }
        }

        public static void ListsRoundTripThroughTheSurrogate()
        {
            List<string> list = new List<string> { "a", "b", "c" };
            List<string> back = (List<string>)RoundTrip(list);
            Assert.IsFalse(object.ReferenceEquals(list, back), "a new list");
            Assert.AreEqual(3, back.Count, "count");
            Assert.AreEqual("a|b|c", string.Join("|", back.ToArray()), "elements in order");
            Assert.AreEqual(0, ((List<int>)RoundTrip(new List<int>())).Count, "empty list");
        }

        public static void DictionariesRoundTripWithTheirComparer()
        {
            Dictionary<string, int> filled = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase);
            filled["One"] = 1;
            filled["Two"] = 2;
            Dictionary<string, int> back = (Dictionary<string, int>)RoundTrip(filled);
            Assert.AreEqual(2, back.Count, "pairs");
            Assert.AreEqual(1, back["ONE"], "comparer kept");

            Dictionary<string, int> empty = (Dictionary<string, int>)RoundTrip(new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase));
            Assert.AreEqual(0, empty.Count, "empty");
            empty["a"] = 5;
            Assert.AreEqual(5, empty["A"], "stored comparer on an empty dictionary");
        }

        public static void OtherClassesHaveNoSurrogate()
        {
            ISurrogateSelector next;
            ISerializationSurrogate surrogate = new CollectionSurrogateSelector().GetSurrogate(typeof(string), new StreamingContext(), out next);
            Assert.IsNull(surrogate, "surrogate");
            Assert.IsNull(next, "next selector");
            Assert.Throws<NotImplementedException>(() => new CollectionSurrogateSelector().GetNextSelector(), "next selector operation");
        }
    }
}
