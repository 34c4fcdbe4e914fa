namespace Ovx
{
    // What a vector spring reads from its transform when bound and writes to it every frame; the
    // additive kinds add the state to what the transform holds.
    public enum SpringTarget
    {
        Position = 0,
        PositionAdditive = 1,
        Rotation = 2,
        RotationAdditive = 3,
        Scale = 4,
        ScaleAdditive = 5,
    }
}
