using System;
using System.Collections.Generic;

namespace MonoTests
{
    public class MarkerAttribute : Attribute { }

    public class InvocationTarget
    {
        public static int emptyCalls;
        public int value;

        public void Empty() { emptyCalls++; }
        public int Add(int a, int b) { return a + b + value; }
        public static bool Negate(bool flag) { return !flag; }
        public static string Describe(string text, float number, int count) { return text + ":" + number.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture) + ":" + count; }
        public string TakesTarget(InvocationTarget other) { return other == null ? "null" : "target"; }
        public static bool ReturnsTrue() { return true; }
        [Marker] public void Marked() { }
        public static int StaticCount() { return emptyCalls; }
        public static float Product(float a, float b) { return a * b; }

        public void Throws()
        {
            throw new InvalidOperationException("script failure");
        }

        public void CountAfterWork()
        {
            int total = 0;
            for (int i = 0; i < value + 3; i++)
                total += i * 2;
            emptyCalls += total > 0 ? 1 : 2;
        }

        // Long enough that the runtime does not inline it into a direct entry.
        public void ThrowsAfterWork()
        {
            int total = 0;
            for (int i = 0; i < value + 3; i++)
                total += i * 2;
            throw new InvalidOperationException("failure after " + total);
        }

        public static List<int> MakeList() { return new List<int> { 1, 2 }; }

        // Bodies long enough to run through compiled calls, one per kind of parameter and return.
        public static string lastRecorded;

        public string Repeat(string text, int count)
        {
            string joined = "";
            for (int i = 0; i < count; i++)
                joined += text;
            return joined + value;
        }

        public static string Scale(float factor, bool negate)
        {
            float scaled = factor * 3.0f;
            if (negate)
                scaled = -scaled;
            return scaled.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture);
        }

        public void Record(InvocationTarget other, float amount)
        {
            lastRecorded = (other == null ? "null" : other.value.ToString()) + "/" +
                           amount.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture) + "/" + value;
        }

        public static void RecordFlag(bool flag)
        {
            lastRecorded = flag ? "flag set" : "flag clear";
        }

        public virtual string Kind(string prefix, int count)
        {
            string kind = prefix;
            for (int i = 0; i < count; i++)
                kind += "base";
            return kind;
        }

        public string ThrowsWith(string message, int code)
        {
            int total = 0;
            for (int i = 0; i < code; i++)
                total += i;
            throw new InvalidOperationException(message + " " + total);
        }

        public virtual void RecordKind()
        {
            int total = 0;
            for (int i = 0; i < value; i++)
                total += i;
            lastRecorded = "base " + total;
        }

        // Boolean returns, long enough for compiled calls; the throwing one throws past the limit.
        public bool SumExceeds(int count, float limit)
        {
            float total = 0;
            for (int i = 0; i < count; i++)
                total += i + value;
            if (total > 1000)
                throw new InvalidOperationException("sum " + total);
            return total > limit;
        }

        public static bool Differ(object first, bool invert)
        {
            bool differ = first == null || !(first is InvocationTarget);
            for (int i = 0; i < 3; i++)
                lastRecorded = differ ? "differ" : "same";
            return differ != invert;
        }

        public virtual bool IsBase(int count)
        {
            int total = 0;
            for (int i = 0; i < count; i++)
                total += i;
            return total >= 0;
        }

        public void RecordOther(InvocationTarget other)
        {
            lastRecorded = (other == null ? "null" : "other " + other.value) + " on " + value;
        }

        public void RecordAmount(float amount)
        {
            if (amount < 0)
                throw new ArgumentException("negative amount " + value);
            lastRecorded = amount.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture) + " on " + value;
        }

        // A step without parameters, as a coroutine's MoveNext is; a negative value throws.
        public virtual bool HasMore()
        {
            if (value < 0)
                throw new InvalidOperationException("no steps " + value);
            lastRecorded = "base step " + value;
            return value % 2 == 0;
        }

        // Parameterless methods returning a reference: one long enough for a compiled call, one short.
        public string Summary()
        {
            string text = "summary ";
            for (int i = 0; i < 2; i++)
                text += value;
            return text;
        }

        public string Label() { return "label"; }
    }

    public class PlainDerivedInvocationTarget : InvocationTarget
    {
    }

    public class DerivedInvocationTarget : InvocationTarget
    {
        public override void RecordKind()
        {
            lastRecorded = "derived";
        }

        public override string Kind(string prefix, int count)
        {
            string kind = prefix;
            for (int i = 0; i < count; i++)
                kind += "derived";
            return kind;
        }

        public override bool HasMore()
        {
            lastRecorded = "derived step";
            return value % 2 != 0;
        }

        public override bool IsBase(int count)
        {
            int total = 0;
            for (int i = 0; i < count; i++)
                total += i;
            return total < 0;
        }
    }

    public class OnlyParameterConstructor
    {
        public static int runs;
        public OnlyParameterConstructor(int value) { runs++; }
    }

    public class ConstructedBase
    {
        public static int runs;
        public int field;
        public ConstructedBase() { runs++; field = 7; }
    }

    public class ConstructedDerived : ConstructedBase
    {
        public ConstructedDerived(int value) { }
    }

    public class ThrowingConstructor
    {
        public ThrowingConstructor() { throw new FormatException("constructor failure"); }
    }

    public enum Colour : byte { Red, Green }

    public static class StaticEntry
    {
        public static int calls;
        public static void Touch() { calls++; }
        public static void Fail() { throw new ArgumentException("static failure"); }
    }

    // Short bodies that the runtime may never inline: they keep their frame in a direct entry.
    public class NeverInlined
    {
        public static int calls;
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        public void Count() { calls++; }
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        public void Throws() { throw new InvalidOperationException("short failure"); }
    }
}
