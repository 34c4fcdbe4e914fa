namespace Ovx
{
    // The image effect a camera-effect event drives on the camera that sees its layer.
    public enum CameraEffectKind
    {
        ScreenPoint = 0,
        Textured = 1,
        ScreenGlowKind = 2,
        ObjectGlowKind = 3,
        Amount = 4,
    }
}
