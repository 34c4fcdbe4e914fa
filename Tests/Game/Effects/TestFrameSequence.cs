using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The frame sequence: grids of frames, the cursor's loops with and without ping-pong, and frame
// tables read from frame-sheet files that an independent writer made (Reference/frame_sheets.py).
public static class TestFrameSequence
{
    static Vector2 V(float x, float y)
    {
        return new Vector2(x, y);
    }

    public static void AGridRunsAlongUThenRowByRow()
    {
        FrameSequence sheet = new FrameSequence();
        Vector2[] positions = sheet.BuildGrid(0, 1, 0.25f, -0.25f, 4, 4, 16);
        Assert.IsTrue(ReferenceEquals(sheet.FramePositions, positions), "the origins are returned");
        Assert.AreEqual(16, positions.Length, "16 frames");
        Assert.AreEqual(V(0, 0.75f), positions[4], "the fifth starts the second row");
        Assert.AreEqual(V(0.75f, 0.25f), positions[15], "the last");
        foreach (Vector2 size in sheet.FrameSizes)
            Assert.AreEqual(V(0.25f, -0.25f), size, "every frame's size");

        FrameSequence short_ = new FrameSequence();
        short_.BuildGrid(0.5f, 0.5f, 0.1f, 0.2f, 2, 2, 5);
        Assert.AreEqual(V(0.6f, 0.7f), short_.FramePositions[3], "a 2 x 2 grid fills four frames");
        Assert.AreEqual(V(0, 0), short_.FramePositions[4], "the fifth stays at the origin");
        Assert.AreEqual(V(0, 0), short_.FrameSizes[4], "with no size");

        FrameSequence empty = new FrameSequence();
        empty.BuildGrid(0.5f, 0.25f, 0.1f, 0.1f, 0, 3, 2);
        Assert.AreEqual(V(0.5f, 0.25f), empty.FramePositions[0], "without columns only the first origin is set");
        Assert.AreEqual(V(0, 0), empty.FrameSizes[0], "and no size");

        Vector2[] before = sheet.FramePositions;
        List<string> log = LogCapture.During(() => sheet.BuildGrid(0, 0, 1, 1, 1, 1, 0));
        Assert.AreEqual(1, EffectGeometryTestKit.Of("Error", log).Count, "a grid of no frames is refused with an error");
        Assert.IsTrue(ReferenceEquals(before, sheet.FramePositions), "and the table is kept");
    }

    // Frames as the cursor hands them out from the start frame, until it reports the loops used
    // up (-1 in the lists).
    public static void TheCursorLoopsAndTurnsAsOftenAsAllowed()
    {
        var cases = new[] {
            new { frames = 3, loops = 1, pingPong = false, expected = new[] { 1, 2, 0, 1, 2, -1 }, what = "forward, one loop" },
            new { frames = 3, loops = 1, pingPong = true, expected = new[] { 1, 2, 1, 0, 1, 2, 1, 0, -1 }, what = "ping-pong: only the turn at frame 0 counts" },
            new { frames = 3, loops = 0, pingPong = false, expected = new[] { 1, 2, -1 }, what = "no loops: each frame once after the start" },
            new { frames = 2, loops = -1, pingPong = true, expected = new[] { 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 }, what = "endless" },
            new { frames = 1, loops = 2, pingPong = true, expected = new[] { 0, 0, 0, 0, 0, -1 }, what = "one frame has nowhere to turn" },
            new { frames = 0, loops = -1, pingPong = false, expected = new[] { -1 }, what = "no frames" },
        };
        foreach (var c in cases)
        {
            FrameSequence sequence = new FrameSequence();
            if (c.frames > 0)
                sequence.BuildGrid(0, 0, 0.125f, 0.5f, c.frames, 1, c.frames);
            sequence.MaxLoops = c.loops;
            sequence.PingPong = c.pingPong;
            for (int n = 0; n < c.expected.Length; ++n)
            {
                Vector2 origin = V(-7, -7), size = V(-7, -7);
                bool handed = sequence.NextFrame(ref origin, ref size);
                string at = c.what + ": call " + (n + 1);
                if (c.expected[n] < 0)
                {
                    Assert.IsFalse(handed, at + " reports the loops used up");
                    Assert.IsTrue(origin == V(-7, -7) && size == V(-7, -7), at + " leaves its outputs");
                    continue;
                }
                Assert.IsTrue(handed, at + " hands out a frame");
                Assert.AreEqual(c.expected[n], sequence.FrameIndex, at + ": the frame");
                Assert.AreEqual(V(0.125f * c.expected[n], 0), origin, at + ": its origin");
                Assert.AreEqual(V(0.125f, 0.5f), size, at + ": its size");
            }
        }

        FrameSequence restarted = new FrameSequence();
        restarted.BuildGrid(0, 0, 0.25f, 1, 4, 1, 4);
        restarted.FrameIndex = 2;
        restarted.LoopsDone = 3;
        restarted.RestartReversed();
        Assert.IsTrue(restarted.FrameIndex == 3 && restarted.Step == -1, "a reversed restart stands on the last frame, stepping back");
        restarted.Restart();
        Assert.IsTrue(restarted.FrameIndex == 0 && restarted.Step == 1 && restarted.LoopsDone == 0, "a restart starts over");
    }

    static Texture2D Texture(int width, int height)
    {
        return new Texture2D(width, height, TextureFormat.ARGB32, false);
    }

    public static void AFrameSheetEntryBecomesTextureRectanglesWithTheTopLeftOrigin()
    {
        Texture2D texture = Texture(256, 128);
        try
        {
            FrameSequence sequence = new FrameSequence();
            List<string> log = LogCapture.During(() =>
                Assert.IsTrue(sequence.LoadFromFile(EffectGeometryTestKit.ReferencePath("OneEntry.sheet"), 0, texture), "the sheet loads"));
            Assert.AreEqual(0, log.Count, "quietly: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual(3, sequence.FramePositions.Length, "the entry's three frames");
            Assert.AreEqual(V(0.25f, 1), sequence.FramePositions[0], "(64, 0) of 256 x 128 is the origin (0.25, 1)");
            Assert.AreEqual(V(0.125f, -0.25f), sequence.FrameSizes[0], "32 x 32 is the size (0.125, -0.25)");
            Assert.AreEqual(V(0, 0.75f), sequence.FramePositions[1], "the second frame, at (0, 32)");
            Assert.AreEqual(V(0.25f, -0.5f), sequence.FrameSizes[2], "the third frame's 64 x 64");

            FrameSheetFile sheet = new FrameSheetFile();
            using (FileStream stream = new FileStream(EffectGeometryTestKit.ReferencePath("OneEntry.sheet"), FileMode.Open, FileAccess.Read))
            using (BinaryReader reader = new BinaryReader(stream))
                Assert.IsTrue(sheet.Read(reader, stream), "the file reads");
            FrameSheetEntry entry = sheet.Entries[0];
            Assert.IsTrue(sheet.Header0 == 11 && sheet.Header1 == 22 && sheet.Header2 == 33 && sheet.EntryCount == 1, "the header");
            Assert.AreEqual(64, entry.FrameDataOffset, "a stored offset of 48 puts the frames at byte 64");
            Assert.IsTrue(entry.Reserved1 == 1 && entry.Reserved5 == 5 && entry.Reserved6 == 6 && entry.Reserved7 == 7, "the stored values");
            Assert.IsTrue(entry.FramesPerRow == 2 && entry.FrameCount == 3, "frames per row and count");
            Assert.IsTrue(entry.Frames[2].X == 128 && entry.Frames[2].Y == 64 && entry.Frames[2].Width == 64 && entry.Frames[2].Height == 64,
                          "the last frame's pixels");

            FrameSequence interleaved = new FrameSequence();
            Assert.IsTrue(interleaved.LoadFromFile(EffectGeometryTestKit.ReferencePath("Interleaved.sheet"), 1, texture), "entry 1 loads");
            Assert.AreEqual(5, interleaved.FramePositions.Length, "entry 1's frames, which come first in the file");
            Assert.AreEqual(V(0.5f, 0.5f), interleaved.FramePositions[3], "its fourth frame at (128, 64)");
            Assert.AreEqual(V(0.125f, 0.25f), interleaved.FramePositions[4], "its fifth at (32, 96)");
            Assert.IsTrue(interleaved.LoadFromFile(EffectGeometryTestKit.ReferencePath("Interleaved.sheet"), 0, texture), "entry 0 loads");
            Assert.AreEqual(2, interleaved.FramePositions.Length, "entry 0's frames, which come after entry 1's");
            Assert.AreEqual(V(0.0625f, 1 - 0.0625f), interleaved.FramePositions[1], "its second frame at (16, 8)");
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(texture, true);
        }
    }

    // Each fault logs one error and leaves the tables the sequence had.
    public static void AFaultyFrameSheetLogsOneErrorAndKeepsTheOldTables()
    {
        Texture2D texture = Texture(256, 128);
        try
        {
            var cases = new[] {
                new { file = "Missing.sheet", entry = 0, texture = true, says = GameDesignData.Effects.frameSheetMissingMessage },
                new { file = "TruncatedHeader.sheet", entry = 0, texture = true, says = "shorter than its 16-byte header" },
                new { file = "HugeEntryCount.sheet", entry = 0, texture = true, says = "2147483647 entries" },
                new { file = "RecordCutOff.sheet", entry = 0, texture = true, says = "need 48 bytes" },
                new { file = "OffsetPastEnd.sheet", entry = 0, texture = true, says = "past the end of the file" },
                new { file = "FramesCutOff.sheet", entry = 0, texture = true, says = "past the end of the file" },
                new { file = "OneEntry.sheet", entry = -1, texture = true, says = "no entry -1" },
                new { file = "OneEntry.sheet", entry = 1, texture = true, says = "no entry 1" },
                new { file = "ZeroPerRow.sheet", entry = 0, texture = true, says = "0 frames per row" },
                new { file = "OneEntry.sheet", entry = 0, texture = false, says = "no texture" },
            };
            foreach (var c in cases)
            {
                FrameSequence sequence = new FrameSequence();
                Vector2[] positions = sequence.BuildGrid(0, 0, 0.5f, 0.5f, 2, 1, 2);
                Vector2[] sizes = sequence.FrameSizes;
                bool loaded = true;
                List<string> log = LogCapture.During(() =>
                    loaded = sequence.LoadFromFile(EffectGeometryTestKit.ReferencePath(c.file), c.entry, c.texture ? texture : null));
                string what = c.file + ", entry " + c.entry + (c.texture ? "" : ", no texture");
                Assert.IsFalse(loaded, what + ": not loaded");
                Assert.AreEqual(1, log.Count, what + ": one message: " + string.Join(" | ", log.ToArray()));
                Assert.IsTrue(log[0].StartsWith("Error:"), what + ": an error: " + log[0]);
                Assert.Contains(c.says, log[0], what + ": what was wrong");
                Assert.IsTrue(ReferenceEquals(positions, sequence.FramePositions) && ReferenceEquals(sizes, sequence.FrameSizes),
                              what + ": the old tables stay");
            }
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(texture, true);
        }
    }
}
