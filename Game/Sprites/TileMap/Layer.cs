using System;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // The stored tiles of one map layer, cut into blocks of blockWidth * blockHeight. A stored
    // value is -1 for an empty cell, else a tile id in the low 24 bits and qirnTileFlags in the
    // top 8. Cells exist for 0 <= x < blockColumns * blockWidth and 0 <= y < blockRows *
    // blockHeight; reads outside answer "no data" and writes outside change nothing.
    [Serializable]
    public class Layer
    {
        public TileBlockGrid blockGrid;
        // The layer's generated object, null until built.
        public GameObject gameObject;
        // Equal to the hash of the layer's settings.
        public int hash;
        public int width;
        public int height;
        public int blockColumns;
        public int blockRows;
        public int blockWidth;
        public int blockHeight;

        public Layer(int hash, int width, int height, int blockWidth, int blockHeight)
        {
            blockGrid = new TileBlockGrid();
            Init(hash, width, height, blockWidth, blockHeight);
        }

        public void Init(int hash, int width, int height, int blockWidth, int blockHeight)
        {
            this.hash = hash;
            this.width = width;
            this.height = height;
            this.blockWidth = blockWidth;
            this.blockHeight = blockHeight;
            blockColumns = (width + blockWidth - 1) / blockWidth;
            blockRows = (height + blockHeight - 1) / blockHeight;
            TileBlock[] blocks = new TileBlock[blockColumns * blockRows];
            for (int i = 0; i < blocks.Length; ++i)
                blocks[i] = new TileBlock();
            blockGrid.blocks = blocks;
        }

        public bool IsEmpty()
        {
            return blockGrid == null || blockGrid.blocks == null || blockGrid.blocks.Length == 0;
        }

        public TileBlock GetBlock(int bx, int by)
        {
            return blockGrid.blocks[bx + by * blockColumns];
        }

        public int[] GetBlockTiles(int bx, int by)
        {
            return GetBlock(bx, by).tiles;
        }

        public bool HasCell(int x, int y)
        {
            return x >= 0 && y >= 0 && x < blockColumns * blockWidth && y < blockRows * blockHeight;
        }

        // Null, with offset -1, for a cell outside the layer.
        public TileBlock FindBlock(int x, int y, out int offset)
        {
            if (!HasCell(x, y))
            {
                offset = -1;
                return null;
            }
            int bx = x / blockWidth, by = y / blockHeight;
            offset = (y - by * blockHeight) * blockWidth + (x - bx * blockWidth);
            return GetBlock(bx, by);
        }

        public bool TryReadTileValue(int x, int y, out int value)
        {
            int offset;
            TileBlock block = FindBlock(x, y, out offset);
            if (block == null || block.IsEmpty())
            {
                value = -1;
                return false;
            }
            value = block.tiles[offset];
            return true;
        }

        public int GetTile(int x, int y)
        {
            int value;
            if (!TryReadTileValue(x, y, out value) || value == -1)
                return -1;
            return value & 0xFFFFFF;
        }

        public int GetTileBits(int x, int y)
        {
            int value;
            if (!TryReadTileValue(x, y, out value) || value == -1)
                return 0;
            return (int)((uint)value & 0xFF000000u);
        }

        public int ReadTileValue(int x, int y)
        {
            int value;
            return TryReadTileValue(x, y, out value) ? value : -1;
        }

        // Keeps the cell's flag bits; a tile id of -1 stores -1 (empty).
        public void SetTile(int x, int y, int tileId)
        {
            Store(x, y, tileId | GetTileBits(x, y));
        }

        // The new bits replace the old ones; an empty cell stays empty.
        public void SetTileBits(int x, int y, int bits)
        {
            int tile = GetTile(x, y);
            if (tile == -1)
                return;
            Store(x, y, tile | bits);
        }

        public void ClearTile(int x, int y)
        {
            SetTile(x, y, -1);
        }

        public void WriteTileValue(int x, int y, int value)
        {
            Store(x, y, value);
        }

        void Store(int x, int y, int value)
        {
            int offset;
            TileBlock block = FindBlock(x, y, out offset);
            if (block == null)
                return;
            InitBlock(block);
            block.tiles[offset] = value;
            block.dirty = true;
        }

        public void InitBlock(TileBlock block)
        {
            if (!block.IsEmpty())
                return;
            int[] tiles = new int[blockWidth * blockHeight];
            for (int i = 0; i < tiles.Length; ++i)
                tiles[i] = -1;
            block.tiles = tiles;
        }

        public void CompactBlock(TileBlock block)
        {
            if (block.IsEmpty())
                return;
            foreach (int value in block.tiles)
                if (value != -1)
                    return;
            block.tiles = new int[0];
        }

        public void Compact()
        {
            foreach (TileBlock block in blockGrid.blocks)
                CompactBlock(block);
        }

        public void CompactDirty()
        {
            foreach (TileBlock block in blockGrid.blocks)
                if (block.dirty)
                    CompactBlock(block);
        }

        public void ClearDirtyFlags()
        {
            foreach (TileBlock block in blockGrid.blocks)
                block.dirty = false;
        }

        public int CountUsedBlocks()
        {
            int used = 0;
            foreach (TileBlock block in blockGrid.blocks)
                if (!block.IsEmpty())
                    ++used;
            return used;
        }

        public void DestroyGameData(qirnTileMap map)
        {
            foreach (TileBlock block in blockGrid.blocks)
            {
                if (!block.HasGameData())
                    continue;
                block.DestroyColliderData(map);
                block.DestroyGameData(map);
            }
        }

        // Nothing calls this: every other operation needs each entry to hold a block.
        public void CreateBlocks()
        {
            blockGrid.blocks = new TileBlock[blockColumns * blockRows];
        }

        // Remakes the layer at the map's sizes: cells that lie inside the map keep their values,
        // a block of the wrong length loses its tiles, and whatever the old blocks generated is
        // destroyed. Every block that holds tiles afterwards is dirty.
        public void RefitTo(qirnTileMap map, int mapWidth, int mapHeight, int mapBlockWidth, int mapBlockHeight)
        {
            TileBlock[] old = blockGrid != null && blockGrid.blocks != null ? blockGrid.blocks : new TileBlock[0];
            int oldWidth = blockWidth, oldHeight = blockHeight, oldColumns = blockColumns;
            if (blockGrid == null)
                blockGrid = new TileBlockGrid();
            Init(hash, mapWidth, mapHeight, mapBlockWidth, mapBlockHeight);
            for (int i = 0; i < old.Length; ++i)
            {
                TileBlock block = old[i];
                if (block == null)
                    continue;
                if (block.HasGameData())
                    block.DestroyGameData(map);
                if (oldWidth < 1 || oldHeight < 1 || oldColumns < 1 || block.tiles == null ||
                    block.tiles.Length != oldWidth * oldHeight)
                    continue;
                int baseX = (i % oldColumns) * oldWidth, baseY = (i / oldColumns) * oldHeight;
                for (int k = 0; k < block.tiles.Length; ++k)
                {
                    int x = baseX + k % oldWidth, y = baseY + k / oldWidth;
                    if (block.tiles[k] != -1 && x < mapWidth && y < mapHeight)
                        WriteTileValue(x, y, block.tiles[k]);
                }
            }
        }

        // Whether the layer was made for a map of these sizes, and each of its blocks holds no
        // tiles or exactly one block's worth.
        public bool Fits(int mapWidth, int mapHeight, int mapBlockWidth, int mapBlockHeight)
        {
            if (width != mapWidth || height != mapHeight || blockWidth != mapBlockWidth || blockHeight != mapBlockHeight)
                return false;
            if (blockColumns != (width + blockWidth - 1) / blockWidth || blockRows != (height + blockHeight - 1) / blockHeight)
                return false;
            if (blockGrid == null || blockGrid.blocks == null || blockGrid.blocks.Length != blockColumns * blockRows)
                return false;
            foreach (TileBlock block in blockGrid.blocks)
                if (block == null || block.tiles == null || (block.tiles.Length != 0 && block.tiles.Length != blockWidth * blockHeight))
                    return false;
            return true;
        }
    }
}
