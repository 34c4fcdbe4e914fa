using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using tulServer;

namespace SessionBench
{
    // A 1 MiB stream of the four server kinds in 1,024-byte chunks, decoded by the game's packer
    // and by a minimal decoder with the same bounds checks, each record to one counting handler;
    // and the same records encoded by the packer and by a minimal writer of the same bytes.
    public static class CodecScene
    {
        const int kStreamBytes = 1 << 20;
        const int kChunkBytes = 1024;

        static Packager packer;
        static TulSession session = new TulSession();
        static List<object> records = new List<object>();
        static List<byte[]> chunks = new List<byte[]>();
        static int streamBytes;
        static int counted;
        static List<object> recorded;
        static ReferenceWriter referenceWriter = new ReferenceWriter();
        static Packager.MessageHandler handler = (s, m) => { ++counted; if (recorded != null) recorded.Add(m); };

        static string Name(Random random)
        {
            const string letters = "abcdefghijklmnopqrstuvwxyz\u00e9\u00fc\u00df\u20ac\u4e2d";
            var name = new StringBuilder();
            for (int i = random.Next(4, 13); i > 0; --i)
                name.Append(letters[random.Next(letters.Length)]);
            return name.ToString();
        }

        /// Builds the stream; the number of frames.
        public static int Prepare()
        {
            var random = new Random(79);
            var framer = new Packager(null);
            var stream = new MemoryStream();
            while (stream.Length < kStreamBytes)
            {
                object record;
                switch (records.Count % 4)
                {
                    case 0:
                        record = new SC_ResponRank { ownRank = random.Next(1, 1000), ownName = Name(random), nameTwoAbove = Name(random),
                                                     nameOneAbove = Name(random), nameOneBelow = Name(random), nameTwoBelow = Name(random),
                                                     scoreTwoAbove = random.Next(), scoreOneAbove = random.Next(), scoreOneBelow = random.Next(),
                                                     scoreTwoBelow = random.Next() };
                        break;
                    case 1: record = new SC_AllocUserID { userId = random.Next() }; break;
                    case 2: record = new SC_RewardDaily(); break;
                    default: record = new SC_RequestChangeNameResp { result = (byte)random.Next(2) }; break;
                }
                records.Add(record);
                byte[] frame = framer.Frame(record);
                stream.Write(frame, 0, frame.Length);
            }
            byte[] bytes = stream.ToArray();
            streamBytes = bytes.Length;
            for (int at = 0; at < bytes.Length; at += kChunkBytes)
            {
                var chunk = new byte[Math.Min(kChunkBytes, bytes.Length - at)];
                Array.Copy(bytes, at, chunk, 0, chunk.Length);
                chunks.Add(chunk);
            }
            packer = new Packager(null);
            foreach (Type type in new[] { typeof(SC_AllocUserID), typeof(SC_ResponRank), typeof(SC_RewardDaily), typeof(SC_RequestChangeNameResp) })
            {
                packer.RegisterType(type);
                packer.AddHandler(type, handler);
            }
            packer.OnConnected(session);
            return records.Count;
        }

        public static int StreamBytes() { return streamBytes; }

        public static void DecodeWithPackager()
        {
            foreach (byte[] chunk in chunks)
                packer.OnData(session, chunk, chunk.Length);
        }

        public static void DecodeWithReference()
        {
            var reference = new ReferenceDecoder();
            foreach (byte[] chunk in chunks)
                reference.Feed(chunk, handler);
        }

        public static void EncodeWithPackager()
        {
            foreach (object record in records)
                packer.Frame(record);
        }

        public static void EncodeWithReference()
        {
            foreach (object record in records)
                referenceWriter.Frame(record);
        }

        /// Both decoders deliver the records of the stream, in order; both writers write the same
        /// bytes.
        public static bool Verify()
        {
            var framer = new Packager(null);
            var expected = new List<string>();
            foreach (object record in records)
                expected.Add(Convert.ToBase64String(framer.Frame(record)));
            foreach (Action decode in new Action[] { DecodeWithPackager, DecodeWithReference })
            {
                recorded = new List<object>();
                decode();
                var got = new List<string>();
                foreach (object record in recorded)
                    got.Add(Convert.ToBase64String(framer.Frame(record)));
                recorded = null;
                if (string.Join(",", got) != string.Join(",", expected))
                    return false;
            }
            foreach (object record in records)
                if (Convert.ToBase64String(packer.Frame(record)) != Convert.ToBase64String(referenceWriter.Frame(record)))
                    return false;
            return true;
        }
    }

    // The minimal decoder: start byte, length, end byte and id checked as the packer does, then
    // fixed per-kind fields read with the same bounds (string prefixes within the body, at most
    // five groups, every body byte used).
    sealed class ReferenceDecoder
    {
        static readonly UTF8Encoding kUtf8 = new UTF8Encoding(false, false);
        byte[] buffer = new byte[4096];
        int length;

        public void Feed(byte[] chunk, Packager.MessageHandler handler)
        {
            if (length + chunk.Length > buffer.Length)
                Array.Resize(ref buffer, Math.Max(buffer.Length * 2, length + chunk.Length));
            Buffer.BlockCopy(chunk, 0, buffer, length, chunk.Length);
            length += chunk.Length;
            int at = 0, keep = length;
            while (at < length)
            {
                if (buffer[at] != 0xFF) { ++at; continue; }
                if (length - at < 3) { keep = at; break; }
                int frameLength = buffer[at + 1] | (buffer[at + 2] << 8);
                if (length - at - 3 < frameLength + 1) { keep = at; break; }
                if (frameLength < 2 || buffer[at + 3 + frameLength] != 0xFE) { at += 3; continue; }
                int id = buffer[at + 3] | (buffer[at + 4] << 8);
                int body = at + 5, end = at + 3 + frameLength;
                object record = Decode(id, body, end);
                at = id >= 1 && id <= 10 && IsServerKind(id) ? end + 1 : at + 5;
                if (record != null)
                    handler(new TulSession(), record);
            }
            if (keep > length) keep = length;
            int left = length - keep;
            if (left > 0 && keep > 0)
                Buffer.BlockCopy(buffer, keep, buffer, 0, left);
            length = left;
        }

        static bool IsServerKind(int id)
        {
            return id == GameDesignData.Messages.SC_AllocUserID || id == GameDesignData.Messages.SC_ResponRank ||
                   id == GameDesignData.Messages.SC_RewardDaily || id == GameDesignData.Messages.SC_RequestChangeNameResp;
        }

        object Decode(int id, int at, int end)
        {
            try
            {
                object record;
                if (id == GameDesignData.Messages.SC_ResponRank)
                    record = new SC_ResponRank { ownRank = Int(ref at, end), ownName = Text(ref at, end), nameTwoAbove = Text(ref at, end),
                                                 nameOneAbove = Text(ref at, end), nameOneBelow = Text(ref at, end), nameTwoBelow = Text(ref at, end),
                                                 scoreTwoAbove = Int(ref at, end), scoreOneAbove = Int(ref at, end), scoreOneBelow = Int(ref at, end),
                                                 scoreTwoBelow = Int(ref at, end) };
                else if (id == GameDesignData.Messages.SC_AllocUserID)
                    record = new SC_AllocUserID { userId = Int(ref at, end) };
                else if (id == GameDesignData.Messages.SC_RewardDaily)
                    record = new SC_RewardDaily();
                else if (id == GameDesignData.Messages.SC_RequestChangeNameResp)
                {
                    if (end - at < 1) throw new EndOfStreamException();
                    record = new SC_RequestChangeNameResp { result = buffer[at++] };
                }
                else
                    return null;
                return at == end ? record : null;
            }
            catch (EndOfStreamException)
            {
                return null;
            }
        }

        int Int(ref int at, int end)
        {
            if (end - at < 4) throw new EndOfStreamException();
            int value = buffer[at] | (buffer[at + 1] << 8) | (buffer[at + 2] << 16) | (buffer[at + 3] << 24);
            at += 4;
            return value;
        }

        string Text(ref int at, int end)
        {
            int count = 0;
            for (int group = 0; ; ++group)
            {
                if (group == 5 || at >= end) throw new EndOfStreamException();
                byte b = buffer[at++];
                count |= (b & 0x7F) << (7 * group);
                if ((b & 0x80) == 0) break;
            }
            if (count < 0 || count > end - at) throw new EndOfStreamException();
            string text = kUtf8.GetString(buffer, at, count);
            at += count;
            return text;
        }
    }

    // The minimal writer: the same frames as the packer's, with each kind's id and fields written
    // by fixed code into one reused buffer.
    sealed class ReferenceWriter
    {
        static readonly UTF8Encoding kUtf8 = new UTF8Encoding(false, false);
        readonly MemoryStream stream = new MemoryStream(1024);
        readonly BinaryWriter writer;

        public ReferenceWriter()
        {
            writer = new BinaryWriter(stream, kUtf8);
        }

        void Text(string text)
        {
            byte[] bytes = kUtf8.GetBytes(text);
            uint prefix = (uint)bytes.Length;
            while (prefix >= 0x80) { writer.Write((byte)(prefix | 0x80)); prefix >>= 7; }
            writer.Write((byte)prefix);
            writer.Write(bytes);
        }

        // FF, the length (the id and the body), the id, the body and FE.
        public byte[] Frame(object record)
        {
            stream.Position = 0;
            stream.SetLength(0);
            writer.Write((byte)0xFF);
            stream.Position = 3;
            var rank = record as SC_ResponRank;
            if (rank != null)
            {
                writer.Write((ushort)GameDesignData.Messages.SC_ResponRank);
                writer.Write(rank.ownRank);
                Text(rank.ownName); Text(rank.nameTwoAbove); Text(rank.nameOneAbove); Text(rank.nameOneBelow); Text(rank.nameTwoBelow);
                writer.Write(rank.scoreTwoAbove); writer.Write(rank.scoreOneAbove); writer.Write(rank.scoreOneBelow); writer.Write(rank.scoreTwoBelow);
            }
            else if (record is SC_AllocUserID)
            {
                writer.Write((ushort)GameDesignData.Messages.SC_AllocUserID);
                writer.Write(((SC_AllocUserID)record).userId);
            }
            else if (record is SC_RequestChangeNameResp)
            {
                writer.Write((ushort)GameDesignData.Messages.SC_RequestChangeNameResp);
                writer.Write(((SC_RequestChangeNameResp)record).result);
            }
            else
                writer.Write((ushort)GameDesignData.Messages.SC_RewardDaily);
            int end = (int)stream.Position;
            writer.Write((byte)0xFE);
            stream.Position = 1;
            writer.Write((ushort)(end - 3));
            return stream.ToArray();
        }
    }
}
