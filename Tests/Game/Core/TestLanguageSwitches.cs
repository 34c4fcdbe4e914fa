using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The language switches with the manager's data store: the text table wraps the language, the
// switches apply the stored language at start and at every change (the slice size the change's
// own), a language outside a table changes nothing, two changes leave one child, and a switch
// without its table or component says so and removes itself, leaving no handler behind.
public static class TestLanguageSwitches
{
    static FishGameManager Manager(string caseName)
    {
        return M.NewManager(caseName, 7, false);
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            M.End();
        }
    }

    static void SetLanguage(FishGameManager manager, int language, bool tell)
    {
        manager.GetDataStore().Language.SetNow((Language)language);
        if (tell && FishGameManager.LanguageChanged != null)
            FishGameManager.LanguageChanged((Language)language);
    }

    static int Handlers()
    {
        return FishGameManager.LanguageChanged == null ? 0 : FishGameManager.LanguageChanged.GetInvocationList().Length;
    }

    static T On<T>(string name) where T : Component
    {
        return (T)M.Made(new GameObject(name)).AddComponentOfType(typeof(T));
    }

    public static void TheTextWrapsTheLanguageAroundItsTable()
    {
        var cases = new[] {
            new { texts = new[] { "zero", "one", "two" }, language = 4, expected = "one" },
            new { texts = new[] { "zero", "one", "two" }, language = 2, expected = "two" },
            new { texts = new[] { "zero", "one" }, language = 0, expected = "zero" },
            new { texts = new[] { "only" }, language = 1, expected = "only" },
            new { texts = new string[0], language = 1, expected = "" },
            new { texts = (string[])null, language = 0, expected = "" },
        };
        Run(() => {
            FishGameManager manager = Manager("LocalizedText");
            var text = On<LocalizedText>("Text");
            foreach (var c in cases)
            {
                SetLanguage(manager, c.language, false);
                text.texts = c.texts;
                Assert.AreEqual(c.expected, text.Get(), (c.texts == null ? "no table" : c.texts.Length + " entries") + " at language " + c.language);
            }
        });
    }

    public static void SwitchesFollowTheLanguageAndKeepTheirStateOutsideTheirTables()
    {
        Run(() => {
            FishGameManager manager = Manager("LanguageSwitches");
            SetLanguage(manager, 1, false);
            int before = Handlers();
            var position = On<LanguagePositionSwitch>("Position");
            position.positions = new[] { new Vector3(1, 2, 3), new Vector3(4, 5, 6) };
            var scale = On<LanguageScaleSwitch>("Scale");
            scale.scales = new[] { new Vector3(1, 1, 1), new Vector3(2, 2, 2) };
            SpriteTestKit.RegisterScripts();
            qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Words", null, SpriteTestKit.Quad("english", 0, 0, 4, 2), SpriteTestKit.Quad("german", 0, 0, 6, 2));
            M.Made(atlas.gameObject);
            qirnNineSliceSprite slice = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(M.Made(new GameObject("Slice")), atlas, 0);
            var sizes = (LanguageSliceSizeSwitch)slice.gameObject.AddComponentOfType(typeof(LanguageSliceSizeSwitch));
            sizes.sizes = new[] { new Vector2(10, 20), new Vector2(30, 40) };
            qirnQuadSprite word = qirnBaseSprite.AddComponent<qirnQuadSprite>(M.Made(new GameObject("Word")), atlas, 0);
            var words = (LanguageSpriteSwitch)word.gameObject.AddComponentOfType(typeof(LanguageSpriteSwitch));
            words.spriteNames = new[] { "english", "german" };
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(before + 4, Handlers(), "each switch follows the changes");
            Assert.AreEqual(1, word.spriteId, "the stored language's sprite at start");
            Assert.AreEqual(new Vector3(4, 5, 6), position.transform.localPosition, "the stored language's position at start");
            Assert.AreEqual(new Vector3(2, 2, 2), scale.transform.localScale, "and scale");
            Assert.AreEqual(new Vector2(30, 40), slice.dimensions, "and slice size");

            SetLanguage(manager, 0, true);
            Assert.AreEqual(new Vector3(1, 2, 3), position.transform.localPosition, "a change moves it");
            Assert.AreEqual(new Vector3(1, 1, 1), scale.transform.localScale, "and scales it");
            Assert.AreEqual(new Vector2(10, 20), slice.dimensions, "and sizes it");
            Assert.AreEqual(0, word.spriteId, "and shows its sprite");

            // The slice size takes the change's language, the others the stored one.
            FishGameManager.LanguageChanged(Language.German);
            Assert.AreEqual(new Vector2(30, 40), slice.dimensions, "the slice follows the change");
            Assert.AreEqual(new Vector3(1, 2, 3), position.transform.localPosition, "the position follows the store");

            SetLanguage(manager, 5, true);
            Assert.AreEqual(new Vector3(1, 2, 3), position.transform.localPosition, "a language outside the table keeps the position");
            Assert.AreEqual(new Vector3(1, 1, 1), scale.transform.localScale, "and the scale");
            Assert.AreEqual(new Vector2(30, 40), slice.dimensions, "and the size");
            Assert.AreEqual(0, word.spriteId, "and the sprite");

            VortaEngine.Object.DestroyImmediateNoFlag(position.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(scale.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(slice.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(word.gameObject);
            Assert.AreEqual(before, Handlers(), "destroyed switches leave the event");
        });
    }

    public static void TwoChangesInARowLeaveOneChild()
    {
        Run(() => {
            FishGameManager manager = Manager("LanguageChild");
            var prefabs = new GameObject[2];
            for (int i = 0; i < 2; ++i)
            {
                prefabs[i] = M.Made(new GameObject("Art" + i));
                prefabs[i].transform.position = new Vector3(50, 50, 50);
            }
            var children = On<LanguageChildSwitch>("Children");
            children.transform.position = new Vector3(7, 8, 9);
            children.prefabs = prefabs;
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, children.transform.childCount, "the start's child");
            Assert.AreEqual("Art0(Clone)", children.transform.GetChild(0).name, "of the stored language");
            SetLanguage(manager, 1, true);
            SetLanguage(manager, 1, true);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, children.transform.childCount, "one child after two changes");
            Transform child = children.transform.GetChild(0);
            Assert.AreEqual("Art1(Clone)", child.name, "the new language's");
            Assert.AreEqual(Vector3.zero, child.localPosition, "at the switch's place");
        });
    }

    public static void TheLabelsShowTheirLanguage()
    {
        Run(() => {
            FishGameManager manager = Manager("LanguageLabels");
            var text = On<LocalizedText>("Words");
            text.texts = new[] { "COINS", "MUENZEN" };
            var shown = On<qirnLabelMesh>("Label");
            var localized = (LocalizedLabel)shown.gameObject.AddComponentOfType(typeof(LocalizedLabel));
            localized.text = text;
            // A caption's label without a text of its own reads the text on its own object.
            var caption = On<qirnLabelMesh>("Caption");
            var captionText = (LocalizedText)caption.gameObject.AddComponentOfType(typeof(LocalizedText));
            captionText.texts = new[] { "PLAY", "SPIELEN" };
            caption.gameObject.AddComponentOfType(typeof(LocalizedLabel));
            var styled = On<qirnLabelMesh>("Styled");
            var entries = (LanguageComponentSwitch)styled.gameObject.AddComponentOfType(typeof(LanguageComponentSwitch));
            entries.entries = new[] {
                new LanguageComponentSwitch.Entry { text = "BET", scale = new Vector3(1, 1, 1) },
                new LanguageComponentSwitch.Entry { text = "EINSATZ", scale = new Vector3(0.8F, 0.8F, 1) },
            };
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("COINS", shown.text, "the label's text at start");
            Assert.AreEqual("BET", styled.text, "the switched label's text at start");
            Assert.AreEqual("PLAY", caption.text, "the caption's own text at start");
            SetLanguage(manager, 1, true);
            Assert.AreEqual("MUENZEN", shown.text, "the label follows the change");
            Assert.AreEqual("EINSATZ", styled.text, "so does the switched text");
            Assert.AreEqual("SPIELEN", caption.text, "and the caption's own text");
            Assert.AreEqual(new Vector3(0.8F, 0.8F, 1), styled.scale, "with its scale");
        });
    }

    public static void ASwitchWithoutItsTableOrComponentLogsAndRemovesItself()
    {
        Type[] kinds = {
            typeof(LanguageChildSwitch), typeof(LanguagePositionSwitch), typeof(LanguageScaleSwitch),
            typeof(LanguageSliceSizeSwitch), typeof(LanguageSpriteSwitch), typeof(LanguageComponentSwitch),
        };
        Run(() => {
            Manager("LanguageMissing");
            int before = Handlers();
            foreach (Type kind in kinds)
            {
                GameObject holder = M.Made(new GameObject(kind.Name));
                holder.AddComponentOfType(kind);
                List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(1));
                Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Error")).Count, kind.Name + ": told once: " + string.Join(" | ", log.ToArray()));
                Assert.IsNull(holder.GetComponent(kind), kind.Name + ": removed");
            }
            // The ones that drive a component refuse a table without it.
            var sprite = On<LanguageSpriteSwitch>("NoSprite");
            GameObject spriteHolder = sprite.gameObject;
            sprite.spriteNames = new[] { "a", "b" };
            List<string> told = LogCapture.During(() => BehaviourProbe.RunFrames(1));
            Assert.IsTrue(told.Exists(l => l.StartsWith("Error") && l.Contains("no component")), "no sprite: " + string.Join(" | ", told.ToArray()));
            Assert.IsNull(spriteHolder.GetComponent(typeof(LanguageSpriteSwitch)), "removed");
            Assert.AreEqual(before, Handlers(), "none joined the event");
        });
    }
}
