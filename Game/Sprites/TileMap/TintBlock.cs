using System;
using VortaEngine;

namespace qirnRuntime.TileMap
{
    // The corner colours of one block: none (every corner has the grid's clear colour), or
    // (blockWidth + 1) * (blockHeight + 1) with corner (lx, ly) at ly * (blockWidth + 1) + lx.
    [Serializable]
    public class TintBlock
    {
        public Color32[] colors = new Color32[0];
        public bool dirty;

        public bool Dirty
        {
            get { return dirty; }
            set { dirty = value; }
        }

        public bool IsEmpty()
        {
            return colors == null || colors.Length == 0;
        }
    }
}
