using System;
using VortaEngine;

namespace VortaEngineTests
{
    [NeedsComponent(typeof(Component))]
    public class NeedsOneDirectly : MonoBehaviour { }

    [NeedsComponent(typeof(Component))]
    public class NeedsLevelOne : MonoBehaviour { }

    [NeedsComponent(typeof(Behaviour))]
    public class NeedsLevelTwo : NeedsLevelOne { }

    [NeedsComponent(typeof(Component))]
    [NeedsComponent(typeof(Behaviour), typeof(ScriptableObject))]
    public class NeedsTwoDirectly : MonoBehaviour { }

    public class NeedsNothing : MonoBehaviour { }

    [RunsInEditor]
    public class EditorBase : MonoBehaviour { }

    public class EditorDerived : EditorBase { }

    public static class TestAttributeHelperEngine
    {
        public static void OneAttributeOnADirectScriptGivesItsThreeSlots()
        {
            Type[] required = AttributeHelperEngine.GetRequiredComponents(typeof(NeedsOneDirectly));
            Assert.AreEqual(3, required.Length, "slots");
            Assert.AreEqual(typeof(Component), required[0], "first");
            Assert.IsNull(required[1], "second");
            Assert.IsNull(required[2], "third");
        }

        public static void DeeperScriptsCollectEveryLevelMostDerivedFirst()
        {
            Type[] required = AttributeHelperEngine.GetRequiredComponents(typeof(NeedsLevelTwo));
            Assert.AreEqual(2, required.Length, "types");
            Assert.AreEqual(typeof(Behaviour), required[0], "most derived first");
            Assert.AreEqual(typeof(Component), required[1], "then the base");
        }

        public static void TwoAttributesOnADirectScriptKeepOnlyTheirTypes()
        {
            Type[] required = AttributeHelperEngine.GetRequiredComponents(typeof(NeedsTwoDirectly));
            Assert.AreEqual(3, required.Length, "non-null types of both");
            Assert.IsTrue(Array.IndexOf(required, typeof(Component)) >= 0, "first attribute's type");
            Assert.IsTrue(Array.IndexOf(required, typeof(Behaviour)) >= 0, "second attribute's first type");
            Assert.IsTrue(Array.IndexOf(required, typeof(ScriptableObject)) >= 0, "second attribute's second type");
            Assert.IsTrue(Array.IndexOf(required, null) < 0, "no nulls");
        }

        public static void NothingRequiredIsNullNotEmpty()
        {
            Assert.IsNull(AttributeHelperEngine.GetRequiredComponents(typeof(NeedsNothing)), "no attribute");
            Assert.IsNull(AttributeHelperEngine.GetRequiredComponents(typeof(MonoBehaviour)), "MonoBehaviour itself");
            Assert.IsNull(AttributeHelperEngine.GetRequiredComponents(null), "null class");
        }

        public static void EditorScriptsAreMarkedOnThemselvesOrABase()
        {
            Assert.IsTrue(AttributeHelperEngine.CheckIsEditorScript(typeof(EditorBase)), "marked class");
            Assert.IsTrue(AttributeHelperEngine.CheckIsEditorScript(typeof(EditorDerived)), "derived from a marked class");
            Assert.IsFalse(AttributeHelperEngine.CheckIsEditorScript(typeof(NeedsNothing)), "unmarked");
            Assert.IsFalse(AttributeHelperEngine.CheckIsEditorScript(typeof(MonoBehaviour)), "MonoBehaviour itself");
            Assert.IsFalse(AttributeHelperEngine.CheckIsEditorScript(null), "null class");
        }
    }
}
