using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using tulServer;
using VortaEngineTests;

[MsgId(200)]
public class PackTestEmpty
{
}

[MsgId(201)]
public class PackTestInt
{
    public int value;
}

[MsgId(202)]
public class PackTestString
{
    public string text;
}

[MsgId(203)]
public class PackTestList
{
    public List<int> values = new List<int>();
}

public enum PackTestColour { Red }

[MsgId(205)]
public class PackTestEnum
{
    public PackTestColour colour;
}

[Packable]
public class PackTestHollow
{
}

[MsgId(207)]
public class PackTestHollows
{
    public List<PackTestHollow> values = new List<PackTestHollow>();
}

[Packable]
public class PackTestInner
{
    public sbyte a;
    public bool b;
    public string c;
    PackTestInner() {}
    public PackTestInner(sbyte a, bool b, string c) { this.a = a; this.b = b; this.c = c; }
}

[MsgId(206)]
public class PackTestNested
{
    public int before;
    public PackTestInner inner;
    public int after;
}

public class PackTestNoId
{
    public int value;
}

[MsgId(208)]
public class PackTestEveryField
{
    public int i = -2;
    public byte u8 = 200;
    public string s = "\u00e9\u20ac";
    public uint u32 = 4000000000u;
    public ushort u16 = 65535;
    public float f = 1.5F;
    public bool yes = true;
    public bool no;
    public long i64 = -5000000000L;
    public sbyte i8 = -7;
    public short i16 = -300;
    public char c = '\u20ac';
    public ulong u64 = ulong.MaxValue;
    public double d = 0.1;
    public decimal m = -1.50m;
    public List<int> list = new List<int> { 1, 2 };
    public string[] texts = { "a", "" };
    public PackTestInner inner = new PackTestInner(-1, true, "x");
    public object boxed = (short)4;
}

[MsgId(209)]
internal class PackTestInternal
{
    public int value = 3;
    public string text = "q";
}

// The packer's frames and fields, checked against the given byte vectors and against the test
// server's own codec both ways; the receiving parser on split streams, garbage, bad frames and a
// seeded mutation run.
public static class TestPackager
{
    static string Hex(byte[] bytes)
    {
        var text = new StringBuilder();
        foreach (byte b in bytes)
            text.Append(b.ToString("x2"));
        return text.ToString();
    }

    static byte[] Bytes(string hex)
    {
        hex = hex.Replace(" ", "");
        var bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; ++i)
            bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        return bytes;
    }

    static string Encoded(object value)
    {
        var stream = new MemoryStream();
        Packager.WriteValue(new BinaryWriter(stream), value);
        return Hex(stream.ToArray());
    }

    static object Decoded(string hex, Type type)
    {
        var stream = new MemoryStream(Bytes(hex));
        object value = Packager.ReadValue(new BinaryReader(stream), type);
        Assert.AreEqual(stream.Length, stream.Position, "decoding " + hex + " as " + type.Name + " uses every byte");
        return value;
    }

    // A packer on a transport that never connects, with one connection filed, collecting what it
    // delivers.
    sealed class Receiver
    {
        public Packager packer = new Packager(new TulTcpSession());
        public TulSession session = new TulSession { id = 7 };
        public List<object> delivered = new List<object>();

        public Receiver()
        {
            foreach (Type type in new[] { typeof(SC_AllocUserID), typeof(SC_ResponRank), typeof(SC_RewardDaily),
                                          typeof(SC_RequestChangeNameResp), typeof(PackTestInt), typeof(PackTestString),
                                          typeof(PackTestList), typeof(PackTestNested) })
                packer.RegisterType(type);
            packer.OnConnected(session);
            packer.MessageReceived += (s, m) => delivered.Add(m);
        }

        public void Feed(byte[] bytes)
        {
            packer.OnData(session, bytes, bytes.Length);
        }

        // What was delivered, each as its own frame again.
        public List<string> Frames()
        {
            return delivered.Select(m => Hex(packer.Frame(m))).ToList();
        }
    }

    static byte[] Frame(object message)
    {
        return new Packager(null).Frame(message);
    }

    public static void FramesAndStringsHaveTheGivenBytes()
    {
        var rank = new SC_ResponRank { ownName = "", nameTwoAbove = "", nameOneAbove = "", nameOneBelow = "", nameTwoBelow = "" };
        var cases = new[] {
            new { name = "no fields", message = (object)new PackTestEmpty(), hex = "ff0200c800fe" },
            new { name = "one int 5", message = (object)new PackTestInt { value = 5 }, hex = "ff0600c90005000000fe" },
            new { name = "logout", message = (object)new CS_GamePlayerLogout(), hex = "ff0200" + GameDesignData.Messages.CS_GamePlayerLogout.ToString("x2") + "00fe" },
            new { name = "rank reply with five empty names: L 27", message = (object)rank,
                  hex = "ff1b00" + GameDesignData.Messages.SC_ResponRank.ToString("x2") + "00" + "00000000" + "0000000000" + new string('0', 32) + "fe" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.hex, Hex(Frame(c.message)), c.name);
        Assert.AreEqual("03616263", Encoded("abc"), "abc");
        Assert.AreEqual("00", Encoded(""), "the empty string");
        Assert.AreEqual("c801" + Hex(Encoding.ASCII.GetBytes(new string('q', 200))), Encoded(new string('q', 200)), "200 characters");
    }

    // Every field type: this encoder's bytes are the test server's, which decodes them, and this
    // decoder reads the server's bytes back to the value.
    // A message's frame holds its fields as the value encoder writes each, whatever the field's
    // type and whether the message type is public.
    public static void AFramesBodyIsEachFieldAsTheValueEncoderWritesIt()
    {
        foreach (object message in new object[] { new PackTestEveryField(), new PackTestInternal() })
        {
            string body = "";
            foreach (var field in message.GetType().GetFields())
                body += Encoded(field.GetValue(message));
            int length = 2 + body.Length / 2;
            string id = ((MsgIdAttribute)message.GetType().GetCustomAttributes(typeof(MsgIdAttribute), false)[0]).id.ToString("x4");
            string expected = "ff" + (length & 0xFF).ToString("x2") + (length >> 8).ToString("x2") + id.Substring(2) + id.Substring(0, 2) + body + "fe";
            Assert.AreEqual(expected, Hex(Frame(message)), message.GetType().Name);
        }
    }

    public static void EveryFieldTypeAgreesWithTheServersCodecBothWays()
    {
        var cases = new[] {
            new { value = (object)-2, type = "\"int32\"", json = "-2" },
            new { value = (object)(byte)200, type = "\"uint8\"", json = "200" },
            new { value = (object)"abc", type = "\"string\"", json = "\"abc\"" },
            new { value = (object)"\u00e9\u20ac\ud83d\ude00", type = "\"string\"", json = "\"\\u00e9\\u20ac\\ud83d\\ude00\"" },
            new { value = (object)new string('z', 300), type = "\"string\"", json = "\"" + new string('z', 300) + "\"" },
            new { value = (object)4000000000u, type = "\"uint32\"", json = "4000000000" },
            new { value = (object)(ushort)65535, type = "\"uint16\"", json = "65535" },
            new { value = (object)1.5F, type = "\"float32\"", json = "1.5" },
            new { value = (object)true, type = "\"bool\"", json = "true" },
            new { value = (object)-5000000000L, type = "\"int64\"", json = "-5000000000" },
            new { value = (object)(sbyte)-7, type = "\"int8\"", json = "-7" },
            new { value = (object)(short)-300, type = "\"int16\"", json = "-300" },
            new { value = (object)'\u00e9', type = "\"char\"", json = "\"\\u00e9\"" },
            new { value = (object)'\u20ac', type = "\"char\"", json = "\"\\u20ac\"" },
            new { value = (object)ulong.MaxValue, type = "\"uint64\"", json = "18446744073709551615" },
            new { value = (object)0.1, type = "\"float64\"", json = "0.1" },
            new { value = (object)-1.50m, type = "\"decimal\"", json = "\"-1.50\"" },
            new { value = (object)new List<int> { 1, 2, 3 }, type = "{\"list\": \"int32\"}", json = "[1, 2, 3]" },
            new { value = (object)new[] { "a", "" }, type = "{\"list\": \"string\"}", json = "[\"a\", \"\"]" },
            new { value = (object)new PackTestInner(-1, true, "x"), type = "{\"record\": [[\"a\", \"int8\"], [\"b\", \"bool\"], [\"c\", \"string\"]]}",
                  json = "{\"a\": -1, \"b\": true, \"c\": \"x\"}" },
        };
        using (var codec = new CodecFilter())
        {
            foreach (var c in cases)
            {
                string ours = Encoded(c.value);
                string theirs = codec.Ask("{\"encode\": " + c.type + ", \"value\": " + c.json + "}");
                Assert.AreEqual("{\"hex\": \"" + ours + "\"}", theirs, c.type + " " + c.json + ": the same bytes");
                string decoded = codec.Ask("{\"decode\": " + c.type + ", \"hex\": \"" + ours + "\"}");
                Assert.IsTrue(decoded.StartsWith("{\"value\""), c.type + ": the server decodes our bytes: " + decoded);
                object back = Decoded(ours, c.value.GetType());
                Assert.AreEqual(Encoded(c.value), Encoded(back), c.type + " " + c.json + ": decoded back to the value");
            }
        }
    }

    static PackTestHollows Hollows(int count)
    {
        var message = new PackTestHollows();
        for (int i = 0; i < count; ++i)
            message.values.Add(new PackTestHollow());
        return message;
    }

    public static void ValuesThatCannotBeEncodedMakeSendFalse()
    {
        var packer = new Packager(new TulTcpSession());
        var session = new TulSession();
        var cases = new[] {
            new { name = "no message id", message = (object)new PackTestNoId() },
            new { name = "a null string", message = (object)new PackTestString() },
            new { name = "an enumeration", message = (object)new PackTestEnum() },
            new { name = "a body of 65,534 bytes", message = (object)new PackTestString { text = new string('a', 65531) } },
            new { name = "a list of 65,536 elements", message = (object)Hollows(65536) },
            new { name = "a nested record that is null", message = (object)new PackTestNested() },
        };
        foreach (var c in cases)
            Assert.IsFalse(packer.Send(session, c.message), c.name);
        Assert.AreEqual(65539, Frame(new PackTestString { text = new string('a', 65530) }).Length, "a body of 65,533 bytes still goes");
        Assert.AreEqual("ff0400cf00fffffe", Hex(Frame(Hollows(65535))), "a list of 65,535 elements still goes");
    }

    public static void RegisteringTheSameIdTwiceKeepsTheFirstType()
    {
        var packer = new Packager(null);
        Assert.IsTrue(packer.RegisterType(typeof(PackTestInt)), "first registration");
        Assert.IsFalse(packer.RegisterType(typeof(PackTestInt)), "the same type again");
        Assert.IsFalse(packer.RegisterId(201, typeof(PackTestString)), "another type under the id");
        Assert.IsFalse(packer.RegisterType(typeof(PackTestNoId)), "a type without an id");
        Assert.IsTrue(packer.RegisterId(300, typeof(PackTestNoId)), "any type under a free id");
        var receiver = new Receiver();
        receiver.packer.RegisterId(201, typeof(PackTestString));
        receiver.Feed(Frame(new PackTestInt { value = 9 }));
        Assert.AreEqual(typeof(PackTestInt), receiver.delivered[0].GetType(), "the first type decodes the id");
    }

    static byte[] Concat(params byte[][] parts)
    {
        return parts.SelectMany(p => p).ToArray();
    }

    static byte[] ThreeFrames()
    {
        return Concat(Frame(new SC_AllocUserID { userId = 1234 }),
                      Frame(new SC_ResponRank { ownRank = 7, ownName = "\u00fcber", nameTwoAbove = "a", nameOneAbove = "bb",
                                                nameOneBelow = "", nameTwoBelow = "e", scoreTwoAbove = 9, scoreOneAbove = 8,
                                                scoreOneBelow = -1, scoreTwoBelow = 0 }),
                      Frame(new SC_RewardDaily()));
    }

    public static void EverySplitAndChunkingOfAStreamGivesTheOneChunkSequence()
    {
        byte[] stream = ThreeFrames();
        var whole = new Receiver();
        whole.Feed(stream);
        List<string> expected = whole.Frames();
        Assert.AreEqual(3, expected.Count, "three frames in one chunk");
        for (int split = 0; split <= stream.Length; ++split)
        {
            var receiver = new Receiver();
            receiver.Feed(stream.Take(split).ToArray());
            receiver.Feed(stream.Skip(split).ToArray());
            Assert.AreEqual(string.Join(",", expected), string.Join(",", receiver.Frames()), "split at " + split);
        }
        var random = new Random(79);
        for (int run = 0; run < 200; ++run)
        {
            var receiver = new Receiver();
            for (int at = 0; at < stream.Length;)
            {
                int size = Math.Min(random.Next(0, 8), stream.Length - at);
                receiver.Feed(stream.Skip(at).Take(size).ToArray());
                at += size;
            }
            Assert.AreEqual(string.Join(",", expected), string.Join(",", receiver.Frames()), "random chunking " + run);
        }
    }

    // Each row: bytes fed in one chunk, then the frames that must come out (as hex).
    public static void BadFramesAreSkippedAndTheScanGoesOn()
    {
        string good = Hex(Frame(new PackTestInt { value = 5 }));
        string after = Hex(Frame(new SC_AllocUserID { userId = 3 }));
        var cases = new[] {
            new { name = "garbage before a frame", input = "001234" + good, output = new[] { good } },
            new { name = "a wrong end byte; a frame right after the length field is found",
                  input = "ff0600" + good, output = new[] { good } },
            new { name = "a wrong end byte", input = "ff0600c9000500000000" + after, output = new[] { after } },
            new { name = "an unknown id whose body holds no start byte", input = "ff0600ee0301020304fe" + good, output = new[] { good } },
            new { name = "fields short of the body (padded): that frame alone is dropped",
                  input = "ff0700c9000500000000fe" + good, output = new[] { good } },
            new { name = "fields past the body: that frame alone is dropped", input = "ff0500c900050000fe" + good, output = new[] { good } },
            new { name = "a string prefix past the body", input = "ff0300ca0005fe" + good, output = new[] { good } },
            new { name = "a prefix of six groups", input = "ff0900ca0080808080800061fe" + good, output = new[] { good } },
            new { name = "a list count the body cannot hold", input = "ff0800cb00ffff01000000fe" + good, output = new[] { good } },
            new { name = "a length below the id's two bytes", input = "ff0100fe" + good, output = new[] { good } },
            new { name = "invalid UTF-8 is replaced, not refused", input = "ff0500ca0002c328fe",
                  output = new[] { Hex(Frame(new PackTestString { text = "\ufffd(" })) } },
        };
        foreach (var c in cases)
        {
            var receiver = new Receiver();
            receiver.Feed(Bytes(c.input));
            Assert.AreEqual(string.Join(",", c.output), string.Join(",", receiver.Frames()), c.name);
        }
    }

    static int Buffered(Packager packer, TulSession session)
    {
        var field = typeof(Packager).GetField("receiveBuffers", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
        var buffers = (IDictionary)field.GetValue(packer);
        return (int)((Packager.PackRecHelper)buffers[session.id]).stream.Length;
    }

    public static void TheBufferKeepsAtMostTheOneIncompleteFrame()
    {
        var receiver = new Receiver();
        byte[] stream = ThreeFrames();
        for (int i = 0; i < 50; ++i)
            receiver.Feed(stream);
        Assert.AreEqual(0, Buffered(receiver.packer, receiver.session), "nothing is kept after whole frames");
        byte[] last = Frame(new SC_AllocUserID { userId = 1 });
        receiver.Feed(Concat(stream, last.Take(4).ToArray()));
        Assert.AreEqual(4, Buffered(receiver.packer, receiver.session), "only the incomplete frame's bytes are kept");
        receiver.Feed(last.Skip(4).ToArray());
        Assert.AreEqual(50 * 3 + 3 + 1, receiver.delivered.Count, "and it completes");
        Assert.AreEqual(1, ((SC_AllocUserID)receiver.delivered.Last()).userId, "with its value");
    }

    public static void AFailingHandlerIsLoggedAndTheOthersAndLaterFramesStillRun()
    {
        var receiver = new Receiver();
        var second = new List<object>();
        receiver.packer.AddHandler(typeof(SC_AllocUserID), (s, m) => { throw new InvalidOperationException("boom"); });
        receiver.packer.AddHandler(typeof(SC_AllocUserID), (s, m) => second.Add(m));
        List<string> log = LogCapture.During(() => receiver.Feed(ThreeFrames()));
        Assert.AreEqual(3, receiver.delivered.Count, "every frame is delivered");
        Assert.AreEqual(1, second.Count, "the second handler runs");
        Assert.IsTrue(log.Any(l => l.StartsWith("Error:") && l.Contains("SC_AllocUserID") && l.Contains("boom")), "the failure is logged: " + string.Join(" / ", log));
    }

    public static void HandlersAreAddedAndRemovedPerTypeAndConnection()
    {
        var receiver = new Receiver();
        var calls = new List<string>();
        Packager.MessageHandler typed = (s, m) => calls.Add("type " + s.id);
        Packager.RecordHandler own = m => calls.Add("connection");
        Assert.IsFalse(receiver.packer.RemoveHandler(typeof(SC_RewardDaily), typed), "no entry yet");
        Assert.IsFalse(receiver.packer.RemoveConnectionHandler(receiver.session, typeof(SC_RewardDaily), own), "no entry yet");
        receiver.packer.AddHandler(typeof(SC_RewardDaily), typed);
        receiver.packer.AddConnectionHandler(receiver.session, typeof(SC_RewardDaily), own);
        receiver.packer.AddConnectionHandler(new TulSession { id = 8 }, typeof(SC_RewardDaily), m => calls.Add("other connection"));
        receiver.Feed(Frame(new SC_RewardDaily()));
        Assert.AreEqual("type 7,connection", string.Join(",", calls), "type handler, then the connection's");
        Assert.IsTrue(receiver.packer.RemoveHandler(typeof(SC_RewardDaily), typed), "removed");
        Assert.IsTrue(receiver.packer.RemoveConnectionHandler(receiver.session, typeof(SC_RewardDaily), own), "removed");
        calls.Clear();
        receiver.Feed(Frame(new SC_RewardDaily()));
        Assert.AreEqual(0, calls.Count, "none is left");
        receiver.packer.OnDisconnected(receiver.session);
        receiver.Feed(Frame(new SC_RewardDaily()));
        Assert.AreEqual(2, receiver.delivered.Count, "data of a connection without a buffer is ignored");
    }

    // Whether the needle is in the haystack, where a 01 of the needle may stand for any non-zero
    // byte (a true is read from any of them).
    static bool Contains(byte[] haystack, byte[] needle)
    {
        for (int i = 0; i + needle.Length <= haystack.Length; ++i)
        {
            int j = 0;
            while (j < needle.Length && (haystack[i + j] == needle[j] || (needle[j] == 1 && haystack[i + j] != 0)))
                ++j;
            if (j == needle.Length)
                return true;
        }
        return false;
    }

    static IEnumerable<string> Texts(object record)
    {
        foreach (var field in record.GetType().GetFields())
        {
            object value = field.GetValue(record);
            if (value is string)
                yield return (string)value;
            else if (value is PackTestInner)
                yield return ((PackTestInner)value).c;
        }
    }

    // 100,000 mutated streams fed in random chunks: nothing escapes, and every delivered record is
    // exactly a well-formed frame of the input (or holds a replaced UTF-8 sequence).
    public static void MutatedStreamsDeliverOnlyFramesThatAreInTheInput()
    {
        byte[] seed = Concat(ThreeFrames(), Frame(new SC_RequestChangeNameResp { result = 1 }),
                             Frame(new PackTestList { values = new List<int> { 1, 2 } }),
                             Frame(new PackTestNested { inner = new PackTestInner(3, false, "q") }));
        var random = new Random(1979);
        var receiver = new Receiver();
        int delivered = 0;
        List<string> log = LogCapture.During(() => {
            for (int run = 0; run < 100000; ++run)
            {
                var input = new List<byte>(seed);
                for (int m = random.Next(1, 5); m > 0; --m)
                {
                    int at = random.Next(input.Count);
                    switch (random.Next(5))
                    {
                        case 0: input[at] = (byte)random.Next(256); break;
                        case 1: input.Insert(at, (byte)random.Next(256)); break;
                        case 2: input.RemoveAt(at); break;
                        case 3: input[at] = random.Next(2) == 0 ? (byte)0xFF : (byte)0xFE; break;
                        default: input.RemoveRange(at, input.Count - at); break;
                    }
                    if (input.Count == 0)
                        input.Add(0);
                }
                byte[] bytes = input.ToArray();
                receiver.packer.OnDisconnected(receiver.session);
                receiver.packer.OnConnected(receiver.session);
                receiver.delivered.Clear();
                for (int at = 0; at < bytes.Length;)
                {
                    int size = Math.Min(random.Next(1, 40), bytes.Length - at);
                    var chunk = new byte[size];
                    Array.Copy(bytes, at, chunk, 0, size);
                    receiver.Feed(chunk);
                    at += size;
                }
                foreach (object message in receiver.delivered)
                {
                    byte[] frame = receiver.packer.Frame(message);
                    bool replaced = Texts(message).Any(s => s.Contains("\ufffd"));
                    Assert.IsTrue(replaced || Contains(bytes, frame), "run " + run + ": delivered " + Hex(frame) + " is a frame of " + Hex(bytes));
                    ++delivered;
                }
            }
        });
        Assert.IsTrue(delivered > 100000, "most frames survive a few mutations: " + delivered);
        Assert.IsTrue(log.Count < 1000, "dropped frames are logged sparingly: " + log.Count);
    }
}
