using System;

namespace VortaEngine
{
    // Marker attributes that scripts may carry; the engine does not read them.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class AddComponentMenu : Attribute
    {
        public AddComponentMenu(string menuName) { }
        public AddComponentMenu(string menuName, int order) { }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class DisallowMultipleComponent : Attribute { }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class ExecuteInEditMode : Attribute { }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class NonReorderable : Attribute { }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HeaderText : Attribute
    {
        public HeaderText(string header) { }
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SpaceAbove : Attribute
    {
        public SpaceAbove() { }
        public SpaceAbove(float height) { }
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class RangeLimits : Attribute
    {
        public RangeLimits(float min, float max) { }
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class MultilineText : Attribute
    {
        public MultilineText() { }
        public MultilineText(int lines) { }
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class TooltipText : Attribute
    {
        public TooltipText(string tooltip) { }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SelectionBaseObject : Attribute { }

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ContextMenuItem : Attribute
    {
        public ContextMenuItem(string itemName) { }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SharedBetweenAnimators : Attribute { }

    [AttributeUsage(AttributeTargets.All)]
    public sealed class Preserve : Attribute { }

    // Image-effect markers the engine reads off a script's OnRenderImage method.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute { }

    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute { }

    // Attributes that hold one text; nothing in the engine reads them.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class HelpURL : Attribute
    {
        private readonly string m_Url;
        public HelpURL(string url) { m_Url = url; }
        public string URL { get { return m_Url; } }
    }

    [AttributeUsage(AttributeTargets.Class | AttributeTargets.Field)]
    public sealed class FormerlyNamed : Attribute
    {
        private readonly string m_OldName;
        public FormerlyNamed(string oldName) { m_OldName = oldName; }
        public string OldName { get { return m_OldName; } }
    }

    // The components a script class needs on its game object (read by GetRequiredComponents).
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class NeedsComponent : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public NeedsComponent(Type requiredComponent)
        {
            m_Type0 = requiredComponent;
        }

        public NeedsComponent(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }

        public NeedsComponent(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    // Marks a script class (or a base below MonoBehaviour) as an editor script.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class RunsInEditor : Attribute
    {
        public RunsInEditor() { }
    }

    // The script-field serializer looks these three up by name.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute
    {
        public HideInInspector() { }
    }

    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute
    {
        public SerializePrivateVariables() { }
    }

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute
    {
        public SerializeField() { }
    }

    // Routes scripts' console output to the engine console.
    internal static class LogWriterInstaller
    {
        public static void Init()
        {
            VortaLogWriter.Init();
        }
    }
}
