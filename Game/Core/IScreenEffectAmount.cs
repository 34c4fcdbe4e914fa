/// A camera image effect driven by one float: its strength, 0 for none. The cheat window's
/// camera button zeroes it for a moment on the main camera.
public interface IScreenEffectAmount
{
    float Amount { get; set; }
}
