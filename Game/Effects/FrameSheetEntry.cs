using System.IO;
using VortaEngine;

namespace Ovx
{
    // One entry of a frame-sheet file: its 32-byte record and the frames it points at.
    public class FrameSheetEntry
    {
        // Bytes of one entry record, and of one frame.
        public const int kRecordSize = 32;
        public const int kFrameSize = 8;

        /// The entry's rectangles, `FrameCount` of them.
        public EanFrame[] Frames;
        /// Absolute file position of the frame data (the stored offset is relative to byte 16).
        public int FrameDataOffset;
        public int Reserved1;
        public int Reserved2;
        public int Reserved3;
        public int Reserved4;
        public int Reserved5;
        /// Frames per row of the sheet; never 0 in a valid file.
        public ushort FramesPerRow;
        public ushort FrameCount;
        public ushort Reserved6;
        public ushort Reserved7;

        /// Reads one entry record at the stream's position and its frames wherever they lie, and
        /// leaves the stream after the record. False, with one error, when the record or its frames
        /// reach past the end of the file; nothing is allocated before that is known.
        public bool Read(BinaryReader reader, Stream stream)
        {
            long recordAt = stream.Position;
            if (stream.Length - recordAt < kRecordSize)
            {
                Debug.LogErrorMessage("Frame sheet: the entry record at byte " + recordAt + " is cut off by the end of the file (" +
                                      stream.Length + " bytes).");
                return false;
            }
            int storedOffset = reader.ReadInt32();
            Reserved1 = reader.ReadInt32();
            Reserved2 = reader.ReadInt32();
            Reserved3 = reader.ReadInt32();
            Reserved4 = reader.ReadInt32();
            Reserved5 = reader.ReadInt32();
            FramesPerRow = reader.ReadUInt16();
            FrameCount = reader.ReadUInt16();
            Reserved6 = reader.ReadUInt16();
            Reserved7 = reader.ReadUInt16();
            long framesAt = storedOffset + (long)FrameSheetFile.kHeaderSize;
            long framesEnd = framesAt + (long)FrameCount * kFrameSize;
            if (framesAt < 0 || framesEnd > stream.Length)
            {
                Debug.LogErrorMessage("Frame sheet: the entry record at byte " + recordAt + " puts its " + FrameCount +
                                      " frames at byte " + framesAt + ", past the end of the file (" + stream.Length + " bytes).");
                return false;
            }
            FrameDataOffset = (int)framesAt;
            long after = stream.Position;
            stream.Seek(framesAt, SeekOrigin.Begin);
            Frames = new EanFrame[FrameCount];
            for (int k = 0; k < FrameCount; ++k)
            {
                Frames[k].X = reader.ReadUInt16();
                Frames[k].Y = reader.ReadUInt16();
                Frames[k].Width = reader.ReadUInt16();
                Frames[k].Height = reader.ReadUInt16();
            }
            stream.Seek(after, SeekOrigin.Begin);
            return true;
        }
    }
}
