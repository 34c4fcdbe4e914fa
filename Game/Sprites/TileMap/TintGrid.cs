using System;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // One colour per corner of a map's tile grid, cut into the blocks of its layers. Corner (x, y)
    // is the lower left corner of tile (x, y); a corner on a block border is stored in every
    // block it borders, so each block is complete by itself. Corners exist for 0 <= x <=
    // blockColumns * blockWidth and 0 <= y <= blockRows * blockHeight.
    [Serializable]
    public class TintGrid
    {
        // Empty until the first colour is set.
        public TintBlock[] blocks = new TintBlock[0];
        public Color clearColor = Color.white;
        public int blockColumns;
        public int blockRows;
        public int blockWidth;
        public int blockHeight;

        public TintGrid()
        {
            clearColor = Color.white;
        }

        public TintGrid(int width, int height, int blockWidth, int blockHeight)
        {
            clearColor = Color.white;
            Init(width, height, blockWidth, blockHeight);
        }

        public void Init(int width, int height, int blockWidth, int blockHeight)
        {
            blockColumns = (width + blockWidth - 1) / blockWidth;
            blockRows = (height + blockHeight - 1) / blockHeight;
            this.blockWidth = blockWidth;
            this.blockHeight = blockHeight;
        }

        public void CreateBlocks()
        {
            blocks = new TintBlock[blockColumns * blockRows];
            for (int i = 0; i < blocks.Length; ++i)
                blocks[i] = new TintBlock();
        }

        public void Discard()
        {
            blocks = new TintBlock[0];
        }

        public bool IsEmpty()
        {
            return blocks == null || blocks.Length == 0;
        }

        public bool HasCorner(int x, int y)
        {
            return x >= 0 && y >= 0 && x <= blockColumns * blockWidth && y <= blockRows * blockHeight;
        }

        // The far right and top corners of the map land in the last block by the clamp.
        public TintBlock FindBlock(int x, int y, out int offset)
        {
            int bx = Mathf.ClampInt(x / blockWidth, 0, blockColumns - 1);
            int by = Mathf.ClampInt(y / blockHeight, 0, blockRows - 1);
            offset = (y - by * blockHeight) * (blockWidth + 1) + (x - bx * blockWidth);
            return GetBlock(bx, by);
        }

        public Color GetColorAt(int x, int y)
        {
            if (IsEmpty() || !HasCorner(x, y))
                return clearColor;
            int offset;
            TintBlock block = FindBlock(x, y, out offset);
            if (block == null || block.IsEmpty())
                return clearColor;
            return block.colors[offset];
        }

        public TintBlock GetBlock(int bx, int by)
        {
            if (IsEmpty())
                return null;
            return blocks[bx + by * blockColumns];
        }

        public TintBlock GetBlockForWrite(int bx, int by)
        {
            TintBlock block = GetBlock(bx, by);
            if (block != null)
                InitBlock(block);
            return block;
        }

        public void InitBlock(TintBlock block)
        {
            if (!block.IsEmpty())
                return;
            Color32 clear = clearColor;
            Color32[] colors = new Color32[(blockWidth + 1) * (blockHeight + 1)];
            for (int i = 0; i < colors.Length; ++i)
                colors[i] = clear;
            block.colors = colors;
        }

        // A corner on a block border belongs to the block on its left and below, and is copied
        // into the blocks to its right and above.
        public void SetColorAt(int x, int y, Color color)
        {
            if (!HasCorner(x, y))
                return;
            if (IsEmpty())
                CreateBlocks();
            Color32 stored = color;
            int bx = Math.Max(x - 1, 0) / blockWidth, by = Math.Max(y - 1, 0) / blockHeight;
            WriteCorner(bx, by, x - bx * blockWidth, y - by * blockHeight, stored);
            bool right = x != 0 && x % blockWidth == 0 && bx + 1 < blockColumns;
            bool up = y != 0 && y % blockHeight == 0 && by + 1 < blockRows;
            if (right)
                WriteCorner(bx + 1, by, 0, y - by * blockHeight, stored);
            if (up)
                WriteCorner(bx, by + 1, x - bx * blockWidth, 0, stored);
            if (right && up)
                WriteCorner(bx + 1, by + 1, 0, 0, stored);
        }

        void WriteCorner(int bx, int by, int lx, int ly, Color32 color)
        {
            TintBlock block = GetBlockForWrite(bx, by);
            block.colors[ly * (blockWidth + 1) + lx] = color;
            block.dirty = true;
        }

        public void FillBlock(TintBlock block)
        {
            Color32 clear = clearColor;
            for (int i = 0; i < block.colors.Length; ++i)
                block.colors[i] = clear;
        }

        public void Clear(Color color)
        {
            clearColor = color;
            foreach (TintBlock block in blocks)
                FillBlock(block);
            Compact();
        }

        public void CompactBlock(TintBlock block)
        {
            if (block.IsEmpty())
                return;
            Color32 clear = clearColor;
            foreach (Color32 c in block.colors)
                if (c.r != clear.r || c.g != clear.g || c.b != clear.b || c.a != clear.a)
                    return;
            block.colors = new Color32[0];
        }

        public void Compact()
        {
            foreach (TintBlock block in blocks)
                CompactBlock(block);
        }

        public void ClearDirtyFlags()
        {
            foreach (TintBlock block in blocks)
                block.dirty = false;
        }

        public int CountUsedBlocks()
        {
            int used = 0;
            foreach (TintBlock block in blocks)
                if (block != null && !block.IsEmpty())
                    ++used;
            return used;
        }
    }
}
