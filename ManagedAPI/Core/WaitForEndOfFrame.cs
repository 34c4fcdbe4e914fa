namespace VortaEngine
{
    // Yielded from a coroutine: the next step runs at the end of the frame, after rendering.
    public class WaitForEndOfFrame
    {
        public WaitForEndOfFrame()
        {
        }
    }
}
