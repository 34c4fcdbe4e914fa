namespace Ovx
{
    // Decides, for one effect layer, how many nodes to emit in a frame and where and in which
    // direction each new node starts.
    public class EffectEmitter
    {
    }
}
