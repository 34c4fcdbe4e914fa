using System;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Four float channels r, g, b, a with the native colour's layout; nothing clamps them.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color
    {
        // Shared with Vector3's indexer.
        private const string kIndexMessage = "Invalid Vector3 index!";
        private const string kFormat = "RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})";
        internal const string kFormatComponents = "RGBA({0}, {1}, {2}, {3})";

        public float r;
        public float g;
        public float b;
        public float a;

        public Color(float r, float g, float b, float a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        public Color(float r, float g, float b)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            a = 1.0f;
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return r;
                    case 1: return g;
                    case 2: return b;
                    case 3: return a;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: r = value; break;
                    case 1: g = value; break;
                    case 2: b = value; break;
                    case 3: a = value; break;
                    default: throw new IndexOutOfRangeException(kIndexMessage);
                }
            }
        }

        public static Color red { get { return new Color(1.0f, 0.0f, 0.0f, 1.0f); } }
        public static Color green { get { return new Color(0.0f, 1.0f, 0.0f, 1.0f); } }
        public static Color blue { get { return new Color(0.0f, 0.0f, 1.0f, 1.0f); } }
        public static Color white { get { return new Color(1.0f, 1.0f, 1.0f, 1.0f); } }
        public static Color black { get { return new Color(0.0f, 0.0f, 0.0f, 1.0f); } }
        public static Color yellow { get { return new Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f); } }
        public static Color cyan { get { return new Color(0.0f, 1.0f, 1.0f, 1.0f); } }
        public static Color magenta { get { return new Color(1.0f, 0.0f, 1.0f, 1.0f); } }
        public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1.0f); } }
        public static Color grayAlias { get { return new Color(0.5f, 0.5f, 0.5f, 1.0f); } }
        public static Color transparent { get { return new Color(0.0f, 0.0f, 0.0f, 0.0f); } }

        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
        public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

        public static Color operator +(Color a, Color b) { return new Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a); }
        public static Color operator -(Color a, Color b) { return new Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }
        public static Color operator *(Color a, Color b) { return new Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
        public static Color operator *(Color c, float d) { return new Color(c.r * d, c.g * d, c.b * d, c.a * d); }
        public static Color operator *(float d, Color c) { return new Color(c.r * d, c.g * d, c.b * d, c.a * d); }
        public static Color operator /(Color c, float d) { return new Color(c.r / d, c.g / d, c.b / d, c.a / d); }

        public static Color LerpClamped(Color from, Color to, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                             from.a + (to.a - from.a) * t);
        }

        public Color ScaleRgb(float multiplier) { return new Color(r * multiplier, g * multiplier, b * multiplier, a); }
        public Color ScaleAlpha(float multiplier) { return new Color(r, g, b, a * multiplier); }
        public Color ScaleRgbByColor(Color multiplier)
        {
            return new Color(r * multiplier.r, g * multiplier.g, b * multiplier.b, a);
        }

        public float grayscale { get { return 0.299f * r + 0.587f * g + 0.114f * b; } }

        public Color linear
        {
            get { return new Color(Mathf.GammaToLinearSpace(r), Mathf.GammaToLinearSpace(g), Mathf.GammaToLinearSpace(b), a); }
        }

        public Color gamma
        {
            get { return new Color(Mathf.LinearToGammaSpace(r), Mathf.LinearToGammaSpace(g), Mathf.LinearToGammaSpace(b), a); }
        }

        public static bool operator ==(Color lhs, Color rhs) { return (Vector4)lhs == (Vector4)rhs; }
        public static bool operator !=(Color lhs, Color rhs) { return (Vector4)lhs != (Vector4)rhs; }

        public override bool Equals(object other)
        {
            if (!(other is Color))
                return false;
            Color c = (Color)other;
            return r.Equals(c.r) && g.Equals(c.g) && b.Equals(c.b) && a.Equals(c.a);
        }

        public override int GetHashCode() { return ((Vector4)this).GetHashCode(); }

        public override string ToString() { return FormatUtility.Format(kFormat, r, g, b, a); }

        public string ToString(string format)
        {
            return FormatUtility.Format(kFormatComponents, r.ToString(format), g.ToString(format), b.ToString(format),
                                        a.ToString(format));
        }
    }

    // Four byte channels in one 32-bit word, the layout of per-vertex colours.
    [StructLayout(LayoutKind.Sequential)]
    public struct Color32
    {
        public byte r;
        public byte g;
        public byte b;
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // Truncates towards zero after the clamp: only exactly 1 gives 255. A NaN channel
        // survives the clamp and converts to 0.
        private static byte ChannelToByte(float channel)
        {
            float scaled = Mathf.ClampToUnit(channel) * 255.0f;
            return scaled >= 1.0f ? (byte)(uint)scaled : (byte)0;
        }

        private static byte LerpChannel(byte from, byte to, float t)
        {
            float value = from + (float)(to - from) * t;
            return (byte)((uint)value & 0xFF);
        }

        public static Color32 Lerp(Color32 from, Color32 to, float t)
        {
            t = Mathf.ClampToUnit(t);
            return new Color32(LerpChannel(from.r, to.r, t), LerpChannel(from.g, to.g, t), LerpChannel(from.b, to.b, t),
                               LerpChannel(from.a, to.a, t));
        }

        public static implicit operator Color32(Color c)
        {
            return new Color32(ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a));
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        }

        public override string ToString() { return FormatUtility.Format(Color.kFormatComponents, r, g, b, a); }

        public string ToString(string format)
        {
            return FormatUtility.Format(Color.kFormatComponents, r.ToString(format), g.ToString(format), b.ToString(format),
                                        a.ToString(format));
        }
    }
}
