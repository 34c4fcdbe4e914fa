using System.IO;
using VortaEngine;

namespace Ovx
{
    // A frame-sheet file: a 16-byte header of four little-endian int32 values (the last the entry
    // count), then the entry records, 32 bytes each, whose frame data may lie anywhere after them.
    public class FrameSheetFile
    {
        public const int kHeaderSize = 16;

        public FrameSheetEntry[] Entries;
        public int Header0;
        public int Header1;
        public int Header2;
        public int EntryCount;

        /// Reads the header and every entry. False, with one error, when the header, the entry
        /// records or any entry's frames do not fit in the file; the entry table is allocated only
        /// once the records are known to fit.
        public bool Read(BinaryReader reader, Stream stream)
        {
            if (stream.Length < kHeaderSize)
            {
                Debug.LogErrorMessage("Frame sheet: the file is " + stream.Length + " bytes, shorter than its " + kHeaderSize +
                                      "-byte header.");
                return false;
            }
            Header0 = reader.ReadInt32();
            Header1 = reader.ReadInt32();
            Header2 = reader.ReadInt32();
            EntryCount = reader.ReadInt32();
            long recordsEnd = kHeaderSize + (long)EntryCount * FrameSheetEntry.kRecordSize;
            if (EntryCount < 0 || recordsEnd > stream.Length)
            {
                Debug.LogErrorMessage("Frame sheet: the header counts " + EntryCount + " entries of 32 bytes, which need " +
                                      recordsEnd + " bytes; the file has " + stream.Length + ".");
                return false;
            }
            Entries = new FrameSheetEntry[EntryCount];
            for (int k = 0; k < EntryCount; ++k)
            {
                Entries[k] = new FrameSheetEntry();
                if (!Entries[k].Read(reader, stream))
                    return false;
            }
            return true;
        }
    }
}
