namespace VortaEngine
{
    // Yielded from a coroutine: the next step runs at the next fixed-step update.
    public class WaitForFixedUpdate
    {
        public WaitForFixedUpdate()
        {
        }
    }
}
