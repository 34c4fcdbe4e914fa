using System;

namespace VortaEngineTests
{
    public class AssertionException : Exception
    {
        public AssertionException(string message) : base(message) { }
    }

    // Failures throw; the host reports the message and the stack trace.
    public static class Assert
    {
        public static void IsTrue(bool condition, string what)
        {
            if (!condition)
                throw new AssertionException("Expected true: " + what);
        }

        public static void IsFalse(bool condition, string what)
        {
            if (condition)
                throw new AssertionException("Expected false: " + what);
        }

        public static void AreEqual(object expected, object actual, string what)
        {
            if (!object.Equals(expected, actual))
                throw new AssertionException(what + ": expected <" + Show(expected) + "> but was <" + Show(actual) + ">");
        }

        public static void IsNull(object value, string what)
        {
            if (value != null)
                throw new AssertionException(what + ": expected null but was <" + Show(value) + ">");
        }

        public static void IsNotNull(object value, string what)
        {
            if (value == null)
                throw new AssertionException(what + ": expected a value but was null");
        }

        public static void Contains(string piece, string text, string what)
        {
            if (text == null || text.IndexOf(piece, StringComparison.Ordinal) < 0)
                throw new AssertionException(what + ": <" + Show(text) + "> does not contain <" + piece + ">");
        }

        public static T Throws<T>(Action action, string what) where T : Exception
        {
            try
            {
                action();
            }
            catch (T expected)
            {
                return expected;
            }
            catch (Exception other)
            {
                throw new AssertionException(what + ": expected " + typeof(T).Name + " but got " + other.GetType().Name + ": " + other.Message);
            }
            throw new AssertionException(what + ": expected " + typeof(T).Name + " but nothing was thrown");
        }

        private static string Show(object value)
        {
            if (value == null)
                return "null";
            string text = value as string;
            if (text != null)
                return text.Replace("\n", "\\n");
            return value.ToString();
        }
    }
}
