namespace VortaEngine
{
    // A lens flare asset drawn at a light or a lens-flare component.
    public sealed class Flare : Object
    {
        public Flare()
        {
        }
    }
}
