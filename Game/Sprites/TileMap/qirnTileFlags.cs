// The flag bits in the top byte of a stored tile value. The other bits of that byte are carried
// along and have no effect.
public static class qirnTileFlags
{
    public const int FlipX = 0x01000000;
    public const int FlipY = 0x02000000;
    public const int Rotate90 = 0x04000000;
}
