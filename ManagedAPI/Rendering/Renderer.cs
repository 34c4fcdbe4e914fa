namespace VortaEngine
{
    // Everything that draws something for a game object. Its members arrive with the rendering
    // module; until then scripts can hold renderers and hand them to a LOD group.
    public class Renderer : Component
    {
        public Renderer()
        {
        }
    }
}
