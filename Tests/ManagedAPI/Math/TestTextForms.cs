using System;
using System.Globalization;
using System.Threading;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestTextForms
    {
        // Every component reaches its place in both text forms (a format text with a missing
        // placeholder would drop one, an extra one would throw).
        public static void EveryTypeWritesItsComponentsInOrder()
        {
            CultureInfo saved = Thread.CurrentThread.CurrentCulture;
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
            try
            {
                Matrix4x4 m = new Matrix4x4();
                for (int i = 0; i < 16; i++)
                    m[i % 4, i / 4] = i + 1;
                var cases = new[]
                {
                    new { plain = new Vector2(1, 2).ToString(), formatted = new Vector2(1, 2).ToString("F0"), parts = new[] { "1", "2" } },
                    new { plain = new Vector3(1, 2, 3).ToString(), formatted = new Vector3(1, 2, 3).ToString("F0"), parts = new[] { "1", "2", "3" } },
                    new { plain = new Vector4(1, 2, 3, 4).ToString(), formatted = new Vector4(1, 2, 3, 4).ToString("F0"), parts = new[] { "1", "2", "3", "4" } },
                    new { plain = new Quaternion(1, 2, 3, 4).ToString(), formatted = new Quaternion(1, 2, 3, 4).ToString("F0"), parts = new[] { "1", "2", "3", "4" } },
                    new { plain = new Color(1, 2, 3, 4).ToString(), formatted = new Color(1, 2, 3, 4).ToString("F0"), parts = new[] { "1", "2", "3", "4" } },
                    new { plain = new Color32(1, 2, 3, 4).ToString(), formatted = new Color32(1, 2, 3, 4).ToString("D"), parts = new[] { "1", "2", "3", "4" } },
                    new { plain = new Rect(1, 2, 3, 4).ToString(), formatted = new Rect(1, 2, 3, 4).ToString("F0"), parts = new[] { "1", "2", "3", "4" } },
                    new { plain = new Bounds(new Vector3(1, 2, 3), new Vector3(8, 10, 12)).ToString(), formatted = new Bounds(new Vector3(1, 2, 3), new Vector3(8, 10, 12)).ToString("F0"), parts = new[] { "1", "2", "3", "4", "5", "6" } },
                    new { plain = new Ray(new Vector3(1, 2, 3), new Vector3(0, 0, 4)).ToString(), formatted = new Ray(new Vector3(1, 2, 3), new Vector3(0, 0, 4)).ToString("F0"), parts = new[] { "1", "2", "3", "0", "0", "1" } },
                    new { plain = new Ray2D(new Vector2(1, 2), new Vector2(0, 3)).ToString(), formatted = new Ray2D(new Vector2(1, 2), new Vector2(0, 3)).ToString("F0"), parts = new[] { "1", "2", "0", "1" } },
                    new { plain = m.ToString(), formatted = m.ToString("F0"), parts = new[] { "1", "5", "9", "13", "2", "6", "10", "14", "3", "7", "11", "15", "4", "8", "12", "16" } },
                };
                foreach (var c in cases)
                    foreach (string text in new[] { c.plain, c.formatted })
                    {
                        int at = 0;
                        foreach (string part in c.parts)
                        {
                            int found = IndexOfNumber(text, part, at);
                            Assert.IsTrue(found >= 0, "'" + part + "' after position " + at + " in <" + text + ">");
                            at = found + part.Length;
                        }
                    }
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = saved;
            }
        }

        // The number as a whole (not the 1 of 13), with any fraction digits after it.
        private static int IndexOfNumber(string text, string number, int from)
        {
            for (int i = text.IndexOf(number, from, StringComparison.Ordinal); i >= 0; i = text.IndexOf(number, i + 1, StringComparison.Ordinal))
            {
                bool startsAlone = i == 0 || !char.IsDigit(text[i - 1]);
                int end = i + number.Length;
                bool endsAlone = end == text.Length || !char.IsDigit(text[end]);
                if (startsAlone && endsAlone)
                    return i;
            }
            return -1;
        }
    }
}
