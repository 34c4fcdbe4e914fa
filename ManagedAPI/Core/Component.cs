namespace VortaEngine
{
    // The engine class's members are declared with its own API.
    public partial class Component : Object
    {
    }
}
