using System;
using System.Collections.Generic;
using System.Text;
using System.Threading;
using VortaEngine;

namespace VortaEngineTests
{
    // Forms posted through a real WWW to the loopback server, which parses them back with Python's
    // urllib.parse.parse_qsl and email parser (names through email.header.decode_header) and
    // answers one line a field: name, file name, content type and the value as hex.
    public static class TestWWWPostForm
    {
        private static readonly byte[] Png = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4 };

        private static string Hex(byte[] bytes)
        {
            StringBuilder hex = new StringBuilder();
            foreach (byte b in bytes)
                hex.Append(b.ToString("x2"));
            return hex.ToString();
        }

        private static string[] PostAndParse(WWWPostForm form)
        {
            WWW request = new WWW(WebProbe.Url("/form"), form);
            for (int i = 0; i < 4000 && !request.isDone; ++i)
            {
                BehaviourProbe.RunFrames(1);
                Thread.Sleep(5);
            }
            Assert.IsTrue(request.isDone, "posted");
            Assert.IsNull(request.error, "accepted");
            string text = request.text;
            request.Dispose();
            return text.TrimEnd('\n').Split('\n');
        }

        private static string Boundary(WWWPostForm form)
        {
            string type = (string)form.headers["Content-Type"];
            string prefix = "multipart/form-data; boundary=\"";
            Assert.IsTrue(type.StartsWith(prefix) && type.EndsWith("\""), "the multipart type: " + type);
            return type.Substring(prefix.Length, type.Length - prefix.Length - 1);
        }

        public static void TextFieldsMakeAnUrlEncodedBodyInTheirOrder()
        {
            WWWPostForm form = new WWWPostForm();
            Assert.AreEqual(0, form.data.Length, "an empty form, an empty body");
            form.AddField("name", "a b");
            form.AddField("count", 5);
            form.AddField("\u00e9t\u00e9", "x&y=z");
            form.AddField("latin", "\u00e9", Encoding.GetEncoding("iso-8859-1"));
            Assert.AreEqual("application/x-www-form-urlencoded", form.headers["Content-Type"], "the type");
            Assert.AreEqual(1, form.headers.Count, "one header");
            Assert.AreEqual("name=a+b&count=5&%c3%a9t%c3%a9=x%26y%3dz&latin=%e9",
                            Encoding.ASCII.GetString(form.data), "escaped pairs joined by &");

            string[] lines = PostAndParse(form);
            Assert.AreEqual("urlencoded", lines[0], "read as url-encoded");
            Assert.AreEqual(5, lines.Length, "four fields");
            Assert.AreEqual("name\t\t\t" + Hex(Encoding.UTF8.GetBytes("a b")), lines[1], "a space");
            Assert.AreEqual("count\t\t\t" + Hex(Encoding.ASCII.GetBytes("5")), lines[2], "a number");
            Assert.AreEqual("\u00e9t\u00e9\t\t\t" + Hex(Encoding.UTF8.GetBytes("x&y=z")), lines[3], "escaped name and value");
            Assert.AreEqual("latin\t\t\te9", lines[4], "the value's own encoding");
        }

        public static void AFileMakesAMultipartBodyWithDefaultNamesAndTypes()
        {
            WWWPostForm form = new WWWPostForm();
            form.AddField("title", "hello");
            form.AddFileField("picture", Png);
            form.AddFileField("signature", new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A });
            form.AddFileField("given", new byte[] { 0, 255 }, "report.bin", "application/x-test");
            form.AddField("na\u00efve", "v");
            form.AddFileField("say \"hi\"", new byte[] { 7 }, "quote\".txt", "text/plain");
            form.AddField("=?looks?Q?encoded?=", "w");

            string boundary = Boundary(form);
            Assert.AreEqual(40, boundary.Length, "40 characters");
            foreach (char c in boundary)
                Assert.IsTrue(c >= '0' && c <= '9' || c >= 'A' && c <= 'Z' || c >= 'a' && c <= 'z', "a letter or digit: " + c);
            Assert.IsTrue(boundary != Boundary(MultipartForm()), "drawn afresh for every form");
            byte[] body = form.data;
            Assert.IsTrue(body[0] == 13 && body[1] == 10, "the body begins with a line break");
            string start = Encoding.ASCII.GetString(body, 0, 60 + boundary.Length);
            Assert.IsTrue(start.StartsWith("\r\n--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"),
                          "the type comes before the disposition: " + start);

            string[] lines = PostAndParse(form);
            Assert.AreEqual("multipart", lines[0], "read as multipart");
            Assert.AreEqual(8, lines.Length, "seven parts");
            Assert.AreEqual("title\t\ttext/plain; charset=\"utf-8\"\t" + Hex(Encoding.UTF8.GetBytes("hello")), lines[1], "a field");
            Assert.AreEqual("picture\tpicture.png\timage/png\t" + Hex(Png), lines[2], "a PNG");
            Assert.AreEqual("signature\tsignature.dat\tapplication/octet-stream\t89504e470d0a1a0a", lines[3],
                            "the signature alone is no PNG");
            Assert.AreEqual("given\treport.bin\tapplication/x-test\t00ff", lines[4], "given name and type");
            Assert.AreEqual("na\u00efve\t\ttext/plain; charset=\"utf-8\"\t76", lines[5], "an encoded word for a non-ASCII name");
            Assert.AreEqual("say \"hi\"\tquote\".txt\ttext/plain\t07", lines[6], "names with a double quote survive");
            Assert.AreEqual("=?looks?Q?encoded?=\t\ttext/plain; charset=\"utf-8\"\t77", lines[7],
                            "a name that looks encoded is encoded");
        }

        private static WWWPostForm MultipartForm()
        {
            WWWPostForm form = new WWWPostForm();
            form.AddFileField("f", new byte[] { 1 });
            return form;
        }

        public static void TheCodecEscapesUnescapesAndTellsPrintableText()
        {
            Assert.AreEqual("%c3%a9+x", WWWTextCodec.URLEncode("\u00e9 x"), "URL escapes in lower case");
            Assert.AreEqual("=C3=A9_x", WWWTextCodec.QEncode("\u00e9 x"), "Q escapes in upper case, _ for space");
            Assert.AreEqual("\u00e9 x", WWWTextCodec.QDecode("=C3=A9_x"), "Q round trip");
            Assert.AreEqual("ab%4", WWWTextCodec.URLDecode("ab%4"), "an escape with one byte after it stays");
            Assert.AreEqual("a?b", WWWTextCodec.URLDecode("a%zzb"), "two non-digits give ?");
            Assert.IsFalse(WWWTextCodec.IsPrintableAscii("a\tb"), "a tab");
            Assert.IsTrue(WWWTextCodec.IsPrintableAscii("a~ b"), "printable");
            Assert.AreEqual((byte)0x1F, WWWTextCodec.HexToByte(new byte[] { 1, 0x66 }, 0), "a byte of value 0 to 15 counts as itself");
            byte[] all = new byte[256];
            for (int i = 0; i < 256; ++i)
                all[i] = (byte)i;
            Assert.AreEqual(Hex(all), Hex(WWWTextCodec.URLDecode(WWWTextCodec.URLEncode(all))), "URL round trip of every byte");
            Assert.AreEqual(Hex(all), Hex(WWWTextCodec.QDecode(WWWTextCodec.QEncode(all))), "Q round trip of every byte");
        }
    }
}
