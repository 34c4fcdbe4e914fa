using System;
using System.Security;

namespace VortaEngineTests
{
    public static class TestBindingFrame
    {
        public static void RaisedNullReferenceIsCatchableAndNativeFrameUnwinds()
        {
            int before = NativeProbe.GuardsDestroyed();
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => NativeProbe.RaiseNullReferenceNoMessage(), "raise without message");
            Assert.AreEqual("", e.Message, "message of the raise without message");
            Assert.AreEqual(before + 1, NativeProbe.GuardsDestroyed(), "destructors of the raising frame");
        }

        public static void EngineExceptionCarriesItsMessageAndResult()
        {
            VortaEngine.VortaException e = Assert.Throws<VortaEngine.VortaException>(() => NativeProbe.RaiseVortaException("Invoke repeat rate has to be larger than 0.00001F)"), "engine exception");
            Assert.AreEqual("Invoke repeat rate has to be larger than 0.00001F)", e.Message, "message");
            Assert.AreEqual(unchecked((int)0x80004003), e.HResult, "HResult");
        }

        public static void LongMessagesAreCutTo5119Bytes()
        {
            ArgumentException e = Assert.Throws<ArgumentException>(() => NativeProbe.RaiseArgumentExceptionRepeated("x", 6000), "long message");
            Assert.AreEqual(5119, e.Message.Length, "message length");
        }

        public static void CutMessagesNeverSplitACharacter()
        {
            // 2,560 two-byte letters end at byte 5,120: the last whole letter that fits is kept.
            ArgumentException e = Assert.Throws<ArgumentException>(() => NativeProbe.RaiseArgumentExceptionRepeated("\u00e9", 2600), "long non-ASCII message");
            Assert.AreEqual(2559, e.Message.Length, "letters kept");
            Assert.AreEqual('\u00e9', e.Message[e.Message.Length - 1], "last letter");
        }

        public static void SystemExceptionsByKind()
        {
            IndexOutOfRangeException index = Assert.Throws<IndexOutOfRangeException>(() => NativeProbe.RaiseIndexOutOfRange(7), "index");
            Assert.AreEqual("index 7", index.Message, "index message");
            Assert.Throws<SecurityException>(() => NativeProbe.RaiseSecurity(), "security");
            InvalidOperationException byName = Assert.Throws<InvalidOperationException>(() => NativeProbe.RaiseSystem("InvalidOperationException"), "by name");
            Assert.AreEqual("raised by name", byName.Message, "by-name message");
        }

        public static void CheckNotNullRaisesWithNullText()
        {
            Assert.AreEqual(new IntPtr(5), NativeProbe.CheckNotNull(new IntPtr(5)), "non-null passes");
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => NativeProbe.CheckNotNull(IntPtr.Zero), "null");
            Assert.AreEqual("(null)", e.Message, "message");
        }

        public static void BooleansCrossAsOneByte()
        {
            Assert.AreEqual(1, NativeProbe.BoolToInt(true), "true in");
            Assert.AreEqual(0, NativeProbe.BoolToInt(false), "false in");
            Assert.IsTrue(NativeProbe.IsPositive(3), "true out");
            Assert.IsFalse(NativeProbe.IsPositive(-3), "false out");
        }

        public static void StringsRoundTripThroughUTF8()
        {
            string[] cases = { "", "plain", new string('a', 256), new string('a', 257), "caf\u00e9", "\u65e5\u672c", "\ud83d\ude00 emoji" };
            foreach (string text in cases)
                Assert.AreEqual(text, NativeProbe.RoundTripString(text), "round trip of " + text.Length + " units");
            Assert.AreEqual("", NativeProbe.RoundTripString(null), "null reads as empty");
        }

        public static void ArrayElementsOutsideTheArrayGiveNull()
        {
            object[] array = { "a", "b" };
            Assert.AreEqual("b", NativeProbe.ArrayElement(array, 1), "inside");
            Assert.IsNull(NativeProbe.ArrayElement(array, 2), "one past the end");
            Assert.IsNull(NativeProbe.ArrayElement(array, -1), "negative");
            Assert.IsNull(NativeProbe.ArrayElement(null, 0), "null array");
        }
    }
}
