namespace MonoTests
{
    public class RegistryBase
    {
        public void Start() { }
        public static int Twice() { return 1; }
        public int Twice(int value) { return value; }
        public virtual int Kind() { return 1; }
        public void BaseOnly() { }
    }

    public class RegistryDerived : RegistryBase
    {
        public void Update() { }
        public override int Kind() { return 2; }
    }

    public class RegistryInstanceFirst
    {
        public int Twice(int value) { return value; }
        public static int Twice() { return 1; }
    }
}
