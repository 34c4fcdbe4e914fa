using System;

namespace qirnRuntime.TileMap
{
    // The blocks of one layer; block (bx, by) at index bx + by * blockColumns. Every entry holds
    // a block.
    [Serializable]
    public class TileBlockGrid
    {
        public TileBlock[] blocks = new TileBlock[0];
    }
}
