using System;
using System.IO;
using VortaEngine;

namespace Ovx
{
    // The frame table behind a layer's texture-frame animation: texture rectangles and a cursor that
    // steps through them, loops a set or endless number of times, and can run back and forth.
    public class FrameSequence
    {
        /// Texture-coordinate origin of each frame.
        public Vector2[] FramePositions;
        /// Texture-coordinate size of each frame.
        public Vector2[] FrameSizes;
        public int FrameIndex;
        /// +1 forward, -1 backward.
        public int Step = 1;
        /// Completed loops.
        public int LoopsDone;
        /// Loops allowed after the first pass; -1 endless.
        public int MaxLoops;
        /// Reverse at the ends instead of restarting.
        public bool PingPong;

        public int FrameCount
        {
            get { return FramePositions != null ? FramePositions.Length : 0; }
        }

        public void Restart()
        {
            FrameIndex = 0;
            Step = 1;
            LoopsDone = 0;
        }

        public void RestartReversed()
        {
            Step = -1;
            FrameIndex = FrameCount - 1;
        }

        /// Advances the cursor and hands out the frame it lands on; false, leaving the outputs as
        /// they were, once the loops are used up (or when there are no frames).
        public bool NextFrame(ref Vector2 origin, ref Vector2 size)
        {
            int count = FrameCount;
            if (count == 0)
                return false;
            int next = FrameIndex + Step;
            if (next >= 0 && next < count)
            {
                FrameIndex = next;
            }
            else if (Step > 0 && PingPong)
            {
                // Turning at the far end is not a loop; only the turn at the near end counts.
                Step = -1;
                FrameIndex -= 1;
            }
            else
            {
                if (LoopsDone + 1 > MaxLoops && MaxLoops != -1)
                    return false;
                LoopsDone += 1;
                if (PingPong)
                {
                    Step = -Step;
                    FrameIndex += Step;
                }
                else
                {
                    FrameIndex = 0;
                }
            }
            // A one-frame table has nowhere to turn to: the cursor stays on the frame it has.
            FrameIndex = Math.Max(0, Math.Min(FrameIndex, count - 1));
            origin = FramePositions[FrameIndex];
            size = FrameSizes[FrameIndex];
            return true;
        }

        /// Fills both tables with count frames of a grid: along U by the frame width, then row by
        /// row by the frame height; frames past rows x columns stay at zero. Returns
        /// `FramePositions`; a count below 1 is refused with an error and changes nothing.
        public Vector2[] BuildGrid(float originX, float originY, float frameWidth, float frameHeight, int columns, int rows, int count)
        {
            if (count < 1)
            {
                Debug.LogErrorMessage("FrameSequence.BuildGrid needs at least one frame, not " + count + ".");
                return FramePositions;
            }
            FramePositions = new Vector2[count];
            FrameSizes = new Vector2[count];
            FramePositions[0] = new Vector2(originX, originY);
            int i = 0;
            for (int row = 0; row < rows && i < count; ++row)
                for (int column = 0; column < columns && i < count; ++column)
                {
                    FramePositions[i] = new Vector2(originX + frameWidth * column, originY + frameHeight * row);
                    FrameSizes[i] = new Vector2(frameWidth, frameHeight);
                    i += 1;
                }
            return FramePositions;
        }

        public void SetFramePositions(Vector2[] positions)
        {
            FramePositions = positions;
        }

        /// Fills both tables from one entry of a frame-sheet file, converting its pixel rectangles
        /// with the texture's size into origins at the top-left corner and negative heights. False,
        /// with one error, when the file is missing or unreadable, does not hold what it claims, the
        /// entry does not exist, or there is no texture; the old tables are kept then.
        public bool LoadFromFile(string path, int entryIndex, Texture texture)
        {
            if (!File.Exists(path))
            {
                Debug.LogErrorMessage(GameDesignData.Effects.frameSheetMissingMessage + " (" + path + ")");
                return false;
            }
            if (texture == null || texture.width <= 0 || texture.height <= 0)
            {
                Debug.LogErrorMessage("Frame sheet " + path + ": no texture of a size to convert its frames with.");
                return false;
            }
            FrameSheetFile sheet = new FrameSheetFile();
            try
            {
                using (FileStream stream = new FileStream(path, FileMode.Open, FileAccess.Read))
                using (BinaryReader reader = new BinaryReader(stream))
                {
                    if (!sheet.Read(reader, stream))
                        return false;
                }
            }
            catch (IOException error)
            {
                Debug.LogErrorMessage("Frame sheet " + path + " cannot be read: " + error.Message);
                return false;
            }
            catch (UnauthorizedAccessException error)
            {
                Debug.LogErrorMessage("Frame sheet " + path + " cannot be read: " + error.Message);
                return false;
            }
            if (entryIndex < 0 || entryIndex >= sheet.EntryCount)
            {
                Debug.LogErrorMessage("Frame sheet " + path + " has " + sheet.EntryCount + " entries; there is no entry " + entryIndex + ".");
                return false;
            }
            FrameSheetEntry entry = sheet.Entries[entryIndex];
            if (entry.FramesPerRow == 0)
            {
                Debug.LogErrorMessage("Frame sheet " + path + ": entry " + entryIndex + " has 0 frames per row.");
                return false;
            }
            float w = texture.width;
            float h = texture.height;
            Vector2[] positions = new Vector2[entry.FrameCount];
            Vector2[] sizes = new Vector2[entry.FrameCount];
            // Row by row of FramesPerRow frames, which visits every frame once, in order.
            for (int first = 0; first < entry.FrameCount; first += entry.FramesPerRow)
                for (int k = first; k < first + entry.FramesPerRow && k < entry.FrameCount; ++k)
                {
                    EanFrame frame = entry.Frames[k];
                    positions[k] = new Vector2(frame.X / w, 1 - frame.Y / h);
                    sizes[k] = new Vector2(frame.Width / w, -(frame.Height / h));
                }
            FramePositions = positions;
            FrameSizes = sizes;
            return true;
        }
    }
}
