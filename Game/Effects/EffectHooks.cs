namespace Ovx
{
    // A base for code that wants to hear of an effect's life: every operation does nothing unless
    // a subclass overrides it. Nothing in the package derives from it or calls it.
    public class EffectHooks
    {
        public virtual void OnStart()
        {
        }

        public virtual void OnUpdate(float step)
        {
        }

        public virtual void OnStop()
        {
        }

        public virtual void OnReset()
        {
        }
    }
}
