using System;
using System.IO;
using System.Text;

namespace VortaEngine
{
    // Byte-level escaping behind web forms and URL text: percent escaping for URLs (lower-case hex
    // digits, "+" for space) and the Q encoding of header words (upper-case hex digits, "_" for
    // space). Each forbidden set holds its own escape byte and space substitute, so that decoding
    // gives back every input.
    public static class WWWTextCodec
    {
        private static readonly byte[] ucHexChars;
        private static readonly byte[] lcHexChars;
        private static readonly byte urlEscapeChar;
        private static readonly byte urlSpace;
        private static readonly byte[] urlForbidden;
        private static readonly byte qpEscapeChar;
        private static readonly byte qpSpace;
        private static readonly byte[] qpForbidden;

        static WWWTextCodec()
        {
            Encoding ascii = WWW.FixedTextEncoding;
            ucHexChars = ascii.GetBytes("0123456789ABCDEF");
            lcHexChars = ascii.GetBytes("0123456789abcdef");
            urlEscapeChar = ascii.GetBytes("%")[0];
            urlSpace = ascii.GetBytes("+")[0];
            urlForbidden = ascii.GetBytes("%+&=?/:;@#\"'<>\\^`{}|[],$~");
            qpEscapeChar = ascii.GetBytes("=")[0];
            qpSpace = ascii.GetBytes("_")[0];
            qpForbidden = ascii.GetBytes("=_?\"(),;:");
        }

        public static string URLEncode(string toEncode)
        {
            return URLEncode(toEncode, Encoding.UTF8);
        }

        public static string URLEncode(string toEncode, Encoding e)
        {
            return WWW.FixedTextEncoding.GetString(URLEncode(e.GetBytes(toEncode)));
        }

        public static byte[] URLEncode(byte[] toEncode)
        {
            return Encode(toEncode, urlEscapeChar, urlSpace, urlForbidden, false);
        }

        public static string QEncode(string toEncode)
        {
            return QEncode(toEncode, Encoding.UTF8);
        }

        public static string QEncode(string toEncode, Encoding e)
        {
            return WWW.FixedTextEncoding.GetString(QEncode(e.GetBytes(toEncode)));
        }

        public static byte[] QEncode(byte[] toEncode)
        {
            return Encode(toEncode, qpEscapeChar, qpSpace, qpForbidden, true);
        }

        public static string URLDecode(string toEncode)
        {
            return URLDecode(toEncode, Encoding.UTF8);
        }

        public static string URLDecode(string toEncode, Encoding e)
        {
            byte[] decoded = URLDecode(WWW.FixedTextEncoding.GetBytes(toEncode));
            return e.GetString(decoded, 0, decoded.Length);
        }

        public static byte[] URLDecode(byte[] toEncode)
        {
            return Decode(toEncode, urlEscapeChar, urlSpace);
        }

        public static string QDecode(string toEncode)
        {
            return QDecode(toEncode, Encoding.UTF8);
        }

        public static string QDecode(string toEncode, Encoding e)
        {
            byte[] decoded = QDecode(WWW.FixedTextEncoding.GetBytes(toEncode));
            return e.GetString(decoded, 0, decoded.Length);
        }

        public static byte[] QDecode(byte[] toEncode)
        {
            return Decode(toEncode, qpEscapeChar, qpSpace);
        }

        public static bool IsPrintableAscii(string s)
        {
            return IsPrintableAscii(s, Encoding.UTF8);
        }

        public static bool IsPrintableAscii(string s, Encoding e)
        {
            return IsPrintableAscii(e.GetBytes(s));
        }

        public static bool IsPrintableAscii(byte[] s)
        {
            foreach (byte b in s)
            {
                if (b < 0x20 || b > 0x7E)
                    return false;
            }
            return true;
        }

        // A byte that is no hex digit and above 15 makes the result "?" at once; 0 to 15 count as
        // themselves.
        public static byte HexToByte(byte[] b, int offset)
        {
            byte value = 0;
            for (int i = offset; i < offset + 2; ++i)
            {
                value = (byte)(value << 4);
                byte digit = b[i];
                if (digit >= 0x30 && digit <= 0x39)
                    digit -= 0x30;
                else if (digit >= 0x41 && digit <= 0x46)
                    digit -= 0x37;
                else if (digit >= 0x61 && digit <= 0x66)
                    digit -= 0x57;
                if (digit > 15)
                    return 63;
                value += digit;
            }
            return value;
        }

        public static byte[] ByteToHex(byte b, byte[] hexChars)
        {
            return new byte[] { hexChars[b >> 4], hexChars[b & 15] };
        }

        public static byte[] Encode(byte[] input, byte escapeChar, byte space, byte[] forbidden, bool uppercase)
        {
            using (MemoryStream output = new MemoryStream(input.Length * 2))
            {
                foreach (byte b in input)
                {
                    if (b == 0x20)
                        output.WriteByte(space);
                    else if (b < 0x20 || b > 0x7E || ContainsByte(forbidden, b))
                    {
                        output.WriteByte(escapeChar);
                        output.Write(ByteToHex(b, uppercase ? ucHexChars : lcHexChars), 0, 2);
                    }
                    else
                        output.WriteByte(b);
                }
                return output.ToArray();
            }
        }

        public static byte[] Decode(byte[] input, byte escapeChar, byte space)
        {
            using (MemoryStream output = new MemoryStream(input.Length))
            {
                for (int i = 0; i < input.Length; ++i)
                {
                    if (input[i] == space)
                        output.WriteByte(0x20);
                    else if (input[i] == escapeChar && i + 2 < input.Length)
                    {
                        output.WriteByte(HexToByte(input, i + 1));
                        i += 2;
                    }
                    else
                        output.WriteByte(input[i]);
                }
                return output.ToArray();
            }
        }

        public static bool ContainsByte(byte[] array, byte b)
        {
            foreach (byte entry in array)
            {
                if (entry == b)
                    return true;
            }
            return false;
        }
    }
}
