using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq.Expressions;
using System.Reflection;
using System.Text;
using VortaEngine;

namespace tulServer
{
    /// Turns message records into frames and received bytes back into message records for the
    /// game server's connection. A frame is FF, a little-endian u16 length L (the 2 id bytes plus
    /// the body), the u16 message id, the body (the record's public fields in declaration order)
    /// and FE. Main thread only: the transport raises its events from its poll.
    public class Packager
    {
        public delegate void MessageHandler(TulSession session, object message);
        public delegate void RecordHandler(object message);

        /// The largest body the length field can count.
        public const int MaxBodyBytes = 65533;
        /// The most elements a list's u16 count can hold.
        public const int MaxListElements = 65535;
        /// The largest frame: the start byte, the length, L = 65,535 bytes and the end byte.
        public const int MaxFrameBytes = 65539;
        /// Nested records deeper than this are refused, so a record that holds its own type
        /// cannot run the stack out.
        const int kMaxNesting = 16;

        public event MessageHandler MessageReceived;
        Dictionary<ushort, Type> idToType = new Dictionary<ushort, Type>();
        Dictionary<long, Dictionary<Type, RecordHandler>> connectionHandlers = new Dictionary<long, Dictionary<Type, RecordHandler>>();
        Dictionary<Type, MessageHandler> typeHandlers = new Dictionary<Type, MessageHandler>();
        // Beside the maps, what a received frame of a registered id needs: its type, the type's
        // compiled record reader and its type handlers listed (updated when they change).
        sealed class Kind
        {
            public Type type;
            public Func<BodyReader, object> read;
            public Delegate[] handlers = new Delegate[0];
        }
        Dictionary<ushort, Kind> kinds = new Dictionary<ushort, Kind>();
        // Counts filings and removals of receive buffers, so a parse sees a handler's change.
        int bufferChanges;
        TulTcpSession transport;
        MemoryStream sendStream;
        BinaryWriter writer;
        Dictionary<long, PackRecHelper> receiveBuffers = new Dictionary<long, PackRecHelper>();
        const byte startByte = 0xFF;
        const byte endByte = 0xFE;

        // Dropped frames are logged one by one up to this many, then once every kDropLogEvery.
        const int kDropLogFirst = 10, kDropLogEvery = 1000;
        int droppedFrames;

        static readonly UTF8Encoding kUtf8 = new UTF8Encoding(false, false);
        static readonly Dictionary<Type, FieldInfo[]> kFieldsByType = new Dictionary<Type, FieldInfo[]>();
        static readonly Dictionary<Type, Func<BodyReader, object>> kRecordReaders = new Dictionary<Type, Func<BodyReader, object>>();
        // Per type, found once: its message id attribute (null: none) and the writer of its fields.
        static readonly Dictionary<Type, MsgIdAttribute> kIds = new Dictionary<Type, MsgIdAttribute>();
        static readonly Dictionary<Type, Action<BinaryWriter, object, int>> kRecordWriters = new Dictionary<Type, Action<BinaryWriter, object, int>>();
        readonly BodyReader bodyReader = new BodyReader();

        /// Reads one frame's body straight from the receive buffer: every read stays inside the
        /// body (past its end is the end of the stream), and one reader serves every frame.
        public sealed class BodyReader : BinaryReader
        {
            byte[] bytes;
            int position;
            int end;

            public BodyReader() : base(new MemoryStream(0), kUtf8) {}

            public void Reset(byte[] source, int start, int length)
            {
                bytes = source;
                position = start;
                end = start + length;
            }

            /// Body bytes not read yet.
            public int Left { get { return end - position; } }

            int Take(int count)
            {
                if (end - position < count)
                    throw new EndOfStreamException();
                int at = position;
                position += count;
                return at;
            }

            public override byte ReadByte() { return bytes[Take(1)]; }
            public override sbyte ReadSByte() { return (sbyte)bytes[Take(1)]; }
            public override bool ReadBoolean() { return bytes[Take(1)] != 0; }
            public override short ReadInt16() { int at = Take(2); return (short)(bytes[at] | (bytes[at + 1] << 8)); }
            public override ushort ReadUInt16() { int at = Take(2); return (ushort)(bytes[at] | (bytes[at + 1] << 8)); }
            public override int ReadInt32()
            {
                int at = Take(4);
                return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24);
            }
            public override uint ReadUInt32() { return (uint)ReadInt32(); }
            public override long ReadInt64() { uint low = ReadUInt32(); return (long)((ulong)ReadUInt32() << 32 | low); }
            public override ulong ReadUInt64() { return (ulong)ReadInt64(); }
            public override float ReadSingle() { return BitConverter.ToSingle(bytes, Take(4)); }
            public override double ReadDouble() { return BitConverter.ToDouble(bytes, Take(8)); }
            public override byte[] ReadBytes(int count)
            {
                var taken = new byte[count];
                Buffer.BlockCopy(bytes, Take(count), taken, 0, count);
                return taken;
            }

            public string ReadUtf8(int count)
            {
                return kUtf8.GetString(bytes, Take(count), count);
            }

            /// A string's 7-bit-group byte count (at most five groups, within the body), then its
            /// UTF-8 bytes.
            public string ReadPrefixedString()
            {
                long count = 0;
                for (int group = 0; ; ++group)
                {
                    if (group == 5)
                        throw new InvalidDataException("a string's length prefix has more than 5 groups");
                    byte b = bytes[Take(1)];
                    count |= (long)(b & 0x7F) << (7 * group);
                    if ((b & 0x80) == 0)
                        break;
                }
                if (count > end - position)
                    throw new InvalidDataException("a string of " + count + " bytes runs past the " + (end - position) + " left");
                return ReadUtf8((int)count);
            }
        }

        /// One connection's received bytes that are not consumed yet: after each parse at most one
        /// incomplete frame, moved to the start of the buffer.
        public class PackRecHelper
        {
            public MemoryStream stream = new MemoryStream(1024);
            public BinaryReader reader;
            /// Where the next parse starts in `stream`.
            public long resumePosition;

            public PackRecHelper()
            {
                reader = new BinaryReader(stream, kUtf8);
            }
        }

        /// The packer handles the transport's three events for as long as both live.
        public Packager(TulTcpSession transport)
        {
            this.transport = transport;
            sendStream = new MemoryStream(1024);
            writer = new BinaryWriter(sendStream, kUtf8);
            if (transport != null)
            {
                transport.DataReceived += OnData;
                transport.Connected += OnConnected;
                transport.Disconnected += OnDisconnected;
            }
        }

        public bool RegisterType(Type type)
        {
            MsgIdAttribute attribute = IdOf(type);
            return attribute != null && RegisterId(attribute.id, type);
        }

        public bool RegisterId(ushort id, Type type)
        {
            if (type == null || idToType.ContainsKey(id))
                return false;
            idToType.Add(id, type);
            var kind = new Kind { type = type, read = RecordReaderOf(type) };
            MessageHandler filed;
            if (typeHandlers.TryGetValue(type, out filed) && filed != null)
                kind.handlers = filed.GetInvocationList();
            kinds[id] = kind;
            return true;
        }

        public void AddHandler(Type type, MessageHandler handler)
        {
            MessageHandler filed;
            typeHandlers.TryGetValue(type, out filed);
            typeHandlers[type] = filed + handler;
            ListHandlers(type);
        }

        public bool RemoveHandler(Type type, MessageHandler handler)
        {
            MessageHandler filed;
            if (!typeHandlers.TryGetValue(type, out filed))
                return false;
            typeHandlers[type] = filed - handler;
            ListHandlers(type);
            return true;
        }

        public void AddConnectionHandler(TulSession session, Type type, RecordHandler handler)
        {
            Dictionary<Type, RecordHandler> byType;
            if (!connectionHandlers.TryGetValue(session.id, out byType))
                connectionHandlers[session.id] = byType = new Dictionary<Type, RecordHandler>();
            RecordHandler filed;
            byType.TryGetValue(type, out filed);
            byType[type] = filed + handler;
        }

        public bool RemoveConnectionHandler(TulSession session, Type type, RecordHandler handler)
        {
            Dictionary<Type, RecordHandler> byType;
            RecordHandler filed;
            if (!connectionHandlers.TryGetValue(session.id, out byType) || !byType.TryGetValue(type, out filed))
                return false;
            byType[type] = filed - handler;
            return true;
        }

        /// Frames the message and hands it to the transport. False, with nothing sent, for a type
        /// without a message id, a value that cannot be encoded (null, an unsupported type), a body
        /// above 65,533 bytes or a list above 65,535 elements.
        public bool Send(TulSession session, object message)
        {
            byte[] frame = Frame(message);
            if (frame == null)
                return false;
            try
            {
                transport.Send(session, frame);
            }
            catch (Exception)
            {
                return false;
            }
            return true;
        }

        /// The message's whole frame, or null when it cannot be framed.
        public byte[] Frame(object message)
        {
            if (message == null)
                return null;
            MsgIdAttribute attribute = IdOf(message.GetType());
            if (attribute == null)
                return null;
            try
            {
                sendStream.Position = 0;
                sendStream.SetLength(0);
                writer.Write(startByte);
                long lengthPosition = sendStream.Position;
                sendStream.Position += 2;
                writer.Write(attribute.id);
                WriteFields(writer, message, 0);
                long endPosition = sendStream.Position;
                if (endPosition - lengthPosition - 2 > MaxBodyBytes + 2)
                    return null;
                writer.Write(endByte);
                sendStream.Position = lengthPosition;
                writer.Write((ushort)(endPosition - lengthPosition - 2));
                return sendStream.ToArray();
            }
            catch (Exception)
            {
                return null;
            }
            finally
            {
                sendStream.Position = 0;
                sendStream.SetLength(0);
            }
        }

        public void OnConnected(TulSession session)
        {
            receiveBuffers[session.id] = new PackRecHelper();
            ++bufferChanges;
        }

        public void OnDisconnected(TulSession session)
        {
            if (receiveBuffers.Remove(session.id))
                ++bufferChanges;
        }

        /// Appends the bytes to the connection's buffer and delivers every complete frame. A frame
        /// whose fields do not use exactly its L - 2 body bytes is dropped alone; garbage, a wrong
        /// end byte and an unknown id are skipped as the scan resynchronises on the next start
        /// byte. A handler's exception is logged once its frame is consumed; the other handlers and
        /// frames still run.
        public void OnData(TulSession session, byte[] data, int count)
        {
            PackRecHelper helper;
            if (!receiveBuffers.TryGetValue(session.id, out helper) || data == null)
                return;
            count = Math.Max(0, Math.Min(count, data.Length));
            MemoryStream stream = helper.stream;
            stream.Position = stream.Length;
            stream.Write(data, 0, count);
            byte[] bytes = stream.GetBuffer();
            int length = (int)stream.Length;
            int position = (int)helper.resumePosition;
            int incomplete = -1;
            while (position < length)
            {
                int frameStart = position;
                if (bytes[position] != startByte)
                {
                    ++position;
                    continue;
                }
                if (length - (position + 1) < 2)
                {
                    incomplete = frameStart;
                    break;
                }
                int frameLength = bytes[position + 1] | (bytes[position + 2] << 8);
                if (length - (position + 3) < frameLength + 1)
                {
                    incomplete = frameStart;
                    break;
                }
                if (frameLength < 2 || bytes[position + 3 + frameLength] != endByte)
                {
                    position += 3;
                    continue;
                }
                ushort id = (ushort)(bytes[position + 3] | (bytes[position + 4] << 8));
                Kind kind;
                if (!kinds.TryGetValue(id, out kind))
                {
                    position += 5;
                    continue;
                }
                position += 4 + frameLength;
                string fault;
                object record = Decode(kind.read, bytes, frameStart + 5, frameLength - 2, out fault);
                if (record == null)
                {
                    if (++droppedFrames <= kDropLogFirst || droppedFrames % kDropLogEvery == 0)
                        Debug.LogWarningMessage("tulServer: a " + kind.type.Name + " frame of " + (frameLength - 2) + " body bytes is dropped (" +
                                                droppedFrames + " so far): " + fault);
                    continue;
                }
                int changes = bufferChanges;
                Deliver(session, record, kind);
                if (bufferChanges != changes)
                {
                    // A handler disconnected (or connected again): this buffer is no longer filed.
                    PackRecHelper filed;
                    if (!receiveBuffers.TryGetValue(session.id, out filed) || filed != helper)
                        return;
                }
            }
            Compact(helper, incomplete < 0 ? length : incomplete);
        }

        // Keeps the bytes from `keepFrom` on at the start of the buffer.
        static void Compact(PackRecHelper helper, int keepFrom)
        {
            MemoryStream stream = helper.stream;
            int left = (int)stream.Length - keepFrom;
            if (left > 0 && keepFrom > 0)
                Buffer.BlockCopy(stream.GetBuffer(), keepFrom, stream.GetBuffer(), 0, left);
            stream.SetLength(Math.Max(left, 0));
            stream.Position = 0;
            helper.resumePosition = 0;
        }

        // The record of the frame's body, or null when its fields do not use exactly its bytes.
        object Decode(Func<BodyReader, object> read, byte[] bytes, int bodyStart, int bodyLength, out string fault)
        {
            fault = null;
            bodyReader.Reset(bytes, bodyStart, bodyLength);
            try
            {
                object record = read(bodyReader);
                if (bodyReader.Left != 0)
                {
                    fault = "its fields use " + (bodyLength - bodyReader.Left) + " bytes";
                    return null;
                }
                return record;
            }
            catch (Exception error)
            {
                fault = error is EndOfStreamException ? "its fields run past its body" : error.Message;
                return null;
            }
        }

        // A reader of the type's fields compiled once: each field read by its own type's reader
        // and stored without reflection. Types the compiler cannot build (no public
        // parameterless constructor) read field by field by reflection.
        static Func<BodyReader, object> RecordReaderOf(Type type)
        {
            Func<BodyReader, object> compiled;
            if (kRecordReaders.TryGetValue(type, out compiled))
                return compiled;
            try
            {
                compiled = CompileRecordReader(type);
            }
            catch (Exception)
            {
                compiled = null;
            }
            if (compiled == null)
                compiled = reader => ReadRecord(reader, type, 0);
            kRecordReaders[type] = compiled;
            return compiled;
        }

        static Func<BodyReader, object> CompileRecordReader(Type type)
        {
            if (!type.IsValueType && type.GetConstructor(Type.EmptyTypes) == null)
                return null;
            ParameterExpression reader = Expression.Parameter(typeof(BodyReader), "reader");
            var bindings = new List<MemberBinding>();
            foreach (FieldInfo field in FieldsOf(type))
            {
                Type t = field.FieldType;
                Expression read;
                string direct = t == typeof(int) ? "ReadInt32" : t == typeof(byte) ? "ReadByte" : t == typeof(uint) ? "ReadUInt32" :
                                t == typeof(ushort) ? "ReadUInt16" : t == typeof(float) ? "ReadSingle" : t == typeof(bool) ? "ReadBoolean" :
                                t == typeof(long) ? "ReadInt64" : t == typeof(sbyte) ? "ReadSByte" : t == typeof(short) ? "ReadInt16" :
                                t == typeof(ulong) ? "ReadUInt64" : t == typeof(double) ? "ReadDouble" : null;
                if (direct != null)
                    read = Expression.Call(reader, typeof(BodyReader).GetMethod(direct, Type.EmptyTypes));
                else if (t == typeof(string))
                    read = Expression.Call(reader, typeof(BodyReader).GetMethod("ReadPrefixedString", Type.EmptyTypes));
                else
                    read = Expression.Convert(Expression.Call(typeof(Packager).GetMethod("ReadValue", BindingFlags.NonPublic | BindingFlags.Static,
                                                                                         null, new[] { typeof(BinaryReader), typeof(Type), typeof(int) }, null),
                                                              reader, Expression.Constant(t), Expression.Constant(1)), t);
                bindings.Add(Expression.Bind(field, read));
            }
            Expression made = Expression.MemberInit(Expression.New(type), bindings);
            return Expression.Lambda<Func<BodyReader, object>>(Expression.Convert(made, typeof(object)), reader).Compile();
        }

        // Each handler is called on its own, so that one that throws is logged and the others run.
        void Deliver(TulSession session, object record, Kind kind)
        {
            Type type = kind.type;
            MessageHandler received = MessageReceived;
            if (received != null)
                foreach (MessageHandler handler in Handlers(received))
                    Call(handler, session, record, type);
            foreach (Delegate handler in kind.handlers)
                Call(handler, session, record, type);
            Dictionary<Type, RecordHandler> byType;
            RecordHandler forConnection;
            if (connectionHandlers.Count > 0 && connectionHandlers.TryGetValue(session.id, out byType) && byType.TryGetValue(type, out forConnection) && forConnection != null)
                foreach (Delegate handler in forConnection.GetInvocationList())
                {
                    try
                    {
                        ((RecordHandler)handler)(record);
                    }
                    catch (Exception error)
                    {
                        LogHandlerFault(type, error);
                    }
                }
        }

        // The handlers of the received event, listed again only when the event changed.
        Delegate[] Handlers(MessageHandler handlers)
        {
            if (!ReferenceEquals(handlers, listedReceived))
            {
                listedReceived = handlers;
                receivedList = handlers.GetInvocationList();
            }
            return receivedList;
        }
        MessageHandler listedReceived;
        Delegate[] receivedList;

        void ListHandlers(Type type)
        {
            MessageHandler filed = typeHandlers[type];
            Delegate[] listed = filed != null ? filed.GetInvocationList() : new Delegate[0];
            foreach (Kind kind in kinds.Values)
                if (kind.type == type)
                    kind.handlers = listed;
        }

        static void Call(Delegate handler, TulSession session, object record, Type type)
        {
            try
            {
                ((MessageHandler)handler)(session, record);
            }
            catch (Exception error)
            {
                LogHandlerFault(type, error);
            }
        }

        static void LogHandlerFault(Type type, Exception error)
        {
            Debug.LogErrorMessage("tulServer: a handler of " + type.Name + " failed: " + error.GetType().Name + ": " + error.Message);
        }

        static MsgIdAttribute IdOf(Type type)
        {
            if (type == null)
                return null;
            MsgIdAttribute found;
            if (!kIds.TryGetValue(type, out found))
            {
                object[] attributes = type.GetCustomAttributes(typeof(MsgIdAttribute), false);
                found = attributes.Length > 0 ? (MsgIdAttribute)attributes[0] : null;
                kIds[type] = found;
            }
            return found;
        }

        // The type's public instance fields in declaration order.
        static FieldInfo[] FieldsOf(Type type)
        {
            FieldInfo[] fields;
            if (!kFieldsByType.TryGetValue(type, out fields))
            {
                fields = type.GetFields(BindingFlags.Public | BindingFlags.Instance);
                Array.Sort(fields, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
                kFieldsByType[type] = fields;
            }
            return fields;
        }

        static void WriteFields(BinaryWriter writer, object record, int depth)
        {
            if (depth > kMaxNesting)
                throw new InvalidDataException("records are nested more than " + kMaxNesting + " deep");
            RecordWriterOf(record.GetType())(writer, record, depth);
        }

        // The type's field writer: each field as WriteValue writes it, compiled once per type (a
        // type that cannot be compiled for writes its fields by reflection).
        static Action<BinaryWriter, object, int> RecordWriterOf(Type type)
        {
            Action<BinaryWriter, object, int> write;
            if (kRecordWriters.TryGetValue(type, out write))
                return write;
            try
            {
                write = type.IsVisible ? CompileRecordWriter(type) : null;
            }
            catch (Exception)
            {
                write = null;
            }
            if (write == null)
            {
                FieldInfo[] fields = FieldsOf(type);
                write = (w, record, depth) => {
                    foreach (FieldInfo field in fields)
                        WriteValue(w, field.GetValue(record), depth + 1);
                };
            }
            kRecordWriters[type] = write;
            return write;
        }

        // Fields of a type whose every value is of the field's own type are written directly (what
        // WriteValue picks for that type); the others go through WriteValue by their run-time type.
        static Action<BinaryWriter, object, int> CompileRecordWriter(Type type)
        {
            ParameterExpression writer = Expression.Parameter(typeof(BinaryWriter), "writer");
            ParameterExpression value = Expression.Parameter(typeof(object), "value");
            ParameterExpression depth = Expression.Parameter(typeof(int), "depth");
            ParameterExpression record = Expression.Variable(type, "record");
            var steps = new List<Expression> { Expression.Assign(record, Expression.Convert(value, type)) };
            foreach (FieldInfo field in FieldsOf(type))
            {
                Type t = field.FieldType;
                Expression read = Expression.Field(record, field);
                if (t == typeof(int) || t == typeof(byte) || t == typeof(uint) || t == typeof(ushort) || t == typeof(float) ||
                    t == typeof(long) || t == typeof(sbyte) || t == typeof(short) || t == typeof(ulong) || t == typeof(double))
                    steps.Add(Expression.Call(writer, typeof(BinaryWriter).GetMethod("Write", new[] { t }), read));
                else if (t == typeof(bool))
                    steps.Add(Expression.Call(writer, typeof(BinaryWriter).GetMethod("Write", new[] { typeof(byte) }),
                                              Expression.Condition(read, Expression.Constant((byte)1), Expression.Constant((byte)0))));
                else if (t == typeof(string))
                    steps.Add(Expression.Call(typeof(Packager).GetMethod("WriteText", BindingFlags.NonPublic | BindingFlags.Static), writer, read));
                else
                    steps.Add(Expression.Call(typeof(Packager).GetMethod("WriteValue", BindingFlags.NonPublic | BindingFlags.Static, null,
                                                                         new[] { typeof(BinaryWriter), typeof(object), typeof(int) }, null),
                                              writer, Expression.Convert(read, typeof(object)), Expression.Add(depth, Expression.Constant(1))));
            }
            return Expression.Lambda<Action<BinaryWriter, object, int>>(Expression.Block(new[] { record }, steps), writer, value, depth).Compile();
        }

        // A string field's value, refused when null as WriteValue refuses it.
        static void WriteText(BinaryWriter writer, string text)
        {
            if (text == null)
                throw new ArgumentNullException("value", "a null value cannot be encoded");
            WriteString(writer, text);
        }

        public static void WriteValue(BinaryWriter writer, object value)
        {
            WriteValue(writer, value, 0);
        }

        static void WriteValue(BinaryWriter writer, object value, int depth)
        {
            if (value == null)
                throw new ArgumentNullException("value", "a null value cannot be encoded");
            if (value is int) writer.Write((int)value);
            else if (value is byte) writer.Write((byte)value);
            else if (value is string) WriteString(writer, (string)value);
            else if (value is uint) writer.Write((uint)value);
            else if (value is ushort) writer.Write((ushort)value);
            else if (value is float) writer.Write((float)value);
            else if (value is bool) writer.Write((bool)value ? (byte)1 : (byte)0);
            else if (value is long) writer.Write((long)value);
            else if (value is sbyte) writer.Write((sbyte)value);
            else if (value is short) writer.Write((short)value);
            else if (value is char) WriteChar(writer, (char)value);
            else if (value is ulong) writer.Write((ulong)value);
            else if (value is double) writer.Write((double)value);
            else if (value is decimal)
            {
                foreach (int word in decimal.GetBits((decimal)value))
                    writer.Write(word);
            }
            else if (value is IList)
            {
                IList list = (IList)value;
                if (list.Count > MaxListElements)
                    throw new InvalidDataException("a list of " + list.Count + " elements is more than a count of 65,535 can hold");
                writer.Write((ushort)list.Count);
                foreach (object element in list)
                    WriteValue(writer, element, depth + 1);
            }
            else if (IsPackable(value.GetType()))
                WriteFields(writer, value, depth);
            else
                throw new NotSupportedException("a value of type " + value.GetType().FullName + " cannot be encoded");
        }

        static void WriteString(BinaryWriter writer, string text)
        {
            byte[] utf8 = kUtf8.GetBytes(text);
            uint prefix = (uint)utf8.Length;
            while (prefix >= 0x80)
            {
                writer.Write((byte)(prefix | 0x80));
                prefix >>= 7;
            }
            writer.Write((byte)prefix);
            writer.Write(utf8);
        }

        static void WriteChar(BinaryWriter writer, char c)
        {
            if (char.IsSurrogate(c))
                throw new NotSupportedException("a lone surrogate character cannot be encoded");
            writer.Write(kUtf8.GetBytes(new[] { c }));
        }

        static bool IsPackable(Type type)
        {
            return type.GetCustomAttributes(typeof(PackableAttribute), false).Length > 0;
        }

        public static object ReadValue(BinaryReader reader, Type type)
        {
            return ReadValue(reader, type, 0);
        }

        static object ReadValue(BinaryReader reader, Type type, int depth)
        {
            if (type == typeof(int)) return reader.ReadInt32();
            if (type == typeof(byte)) return reader.ReadByte();
            if (type == typeof(string)) return ReadString(reader);
            if (type == typeof(uint)) return reader.ReadUInt32();
            if (type == typeof(ushort)) return reader.ReadUInt16();
            if (type == typeof(float)) return reader.ReadSingle();
            if (type == typeof(bool)) return reader.ReadByte() != 0;
            if (type == typeof(long)) return reader.ReadInt64();
            if (type == typeof(sbyte)) return reader.ReadSByte();
            if (type == typeof(short)) return reader.ReadInt16();
            if (type == typeof(char)) return ReadChar(reader);
            if (type == typeof(ulong)) return reader.ReadUInt64();
            if (type == typeof(double)) return reader.ReadDouble();
            if (type == typeof(decimal))
                return new decimal(new[] { reader.ReadInt32(), reader.ReadInt32(), reader.ReadInt32(), reader.ReadInt32() });
            if (typeof(IList).IsAssignableFrom(type))
                return ReadList(reader, type, depth);
            if (IsPackable(type))
                return ReadRecord(reader, type, depth);
            throw new NotSupportedException("a value of type " + (type == null ? "null" : type.FullName) + " cannot be decoded");
        }

        static object ReadRecord(BinaryReader reader, Type type, int depth)
        {
            if (depth > kMaxNesting)
                throw new InvalidDataException("records are nested more than " + kMaxNesting + " deep");
            object record = Activator.CreateInstance(type, true);
            foreach (FieldInfo field in FieldsOf(type))
                field.SetValue(record, ReadValue(reader, field.FieldType, depth + 1));
            return record;
        }

        static long Remaining(BinaryReader reader)
        {
            var body = reader as BodyReader;
            return body != null ? body.Left : reader.BaseStream.Length - reader.BaseStream.Position;
        }

        static string ReadString(BinaryReader reader)
        {
            var body = reader as BodyReader;
            if (body != null)
                return body.ReadPrefixedString();
            long byteCount = 0;
            for (int group = 0; ; ++group)
            {
                if (group == 5)
                    throw new InvalidDataException("a string's length prefix has more than 5 groups");
                byte b = reader.ReadByte();
                byteCount |= (long)(b & 0x7F) << (7 * group);
                if ((b & 0x80) == 0)
                    break;
            }
            if (byteCount > Remaining(reader))
                throw new InvalidDataException("a string of " + byteCount + " bytes runs past the " + Remaining(reader) + " left");
            return kUtf8.GetString(reader.ReadBytes((int)byteCount));
        }

        static char ReadChar(BinaryReader reader)
        {
            byte lead = reader.ReadByte();
            int length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            byte[] utf8 = new byte[length];
            utf8[0] = lead;
            for (int i = 1; i < length; ++i)
                utf8[i] = reader.ReadByte();
            string text = kUtf8.GetString(utf8);
            return text.Length > 0 ? text[0] : '\uFFFD';
        }

        static object ReadList(BinaryReader reader, Type type, int depth)
        {
            Type elementType = ElementTypeOf(type);
            if (elementType == null)
                throw new NotSupportedException("the elements of " + type.FullName + " have no type to decode");
            int count = reader.ReadUInt16();
            int least = LeastBytes(elementType, 0);
            if ((long)count * least > Remaining(reader))
                throw new InvalidDataException("a list of " + count + " elements cannot fit the " + Remaining(reader) + " bytes left");
            IList list;
            if (type.IsArray)
                list = Array.CreateInstance(elementType, count);
            else
                list = (IList)Activator.CreateInstance(type);
            for (int i = 0; i < count; ++i)
            {
                object element = ReadValue(reader, elementType, depth + 1);
                if (element == null)
                    throw new InvalidDataException("a list element decoded as null");
                if (type.IsArray)
                    list[i] = element;
                else
                    list.Add(element);
            }
            return list;
        }

        static Type ElementTypeOf(Type type)
        {
            if (type.IsArray)
                return type.GetElementType();
            foreach (Type face in type.GetInterfaces())
                if (face.IsGenericType && face.GetGenericTypeDefinition() == typeof(IList<>))
                    return face.GetGenericArguments()[0];
            return null;
        }

        // The fewest bytes one value of the type takes on the wire.
        static int LeastBytes(Type type, int depth)
        {
            if (type == typeof(int) || type == typeof(uint) || type == typeof(float)) return 4;
            if (type == typeof(long) || type == typeof(ulong) || type == typeof(double)) return 8;
            if (type == typeof(short) || type == typeof(ushort) || typeof(IList).IsAssignableFrom(type)) return 2;
            if (type == typeof(decimal)) return 16;
            if (depth <= kMaxNesting && IsPackable(type))
            {
                int sum = 0;
                foreach (FieldInfo field in FieldsOf(type))
                    sum += LeastBytes(field.FieldType, depth + 1);
                return sum;
            }
            return 1;
        }
    }
}
