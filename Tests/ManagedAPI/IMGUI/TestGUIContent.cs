using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGUIContent
    {
        public static void ConstructorsStoreTheirArgumentsOverEmptyTexts()
        {
            Texture2D image = new Texture2D(2, 2);
            // text, image, tooltip after each constructor
            var cases = new object[][]
            {
                new object[] { new GUIContent(), "", null, "" },
                new object[] { new GUIContent("t"), "t", null, "" },
                new object[] { new GUIContent((string)null), null, null, "" },
                new object[] { new GUIContent(image), "", image, "" },
                new object[] { new GUIContent("t", image), "t", image, "" },
                new object[] { new GUIContent("t", "tip"), "t", null, "tip" },
                new object[] { new GUIContent(image, "tip"), "", image, "tip" },
                new object[] { new GUIContent("t", image, "tip"), "t", image, "tip" },
                new object[] { new GUIContent("t", (string)null), "t", null, null },
                new object[] { new GUIContent(new GUIContent("t", image, "tip")), "t", image, "tip" },
                new object[] { GUIContent.empty, "", null, "" },
            };
            for (int i = 0; i < cases.Length; i++)
            {
                GUIContent content = (GUIContent)cases[i][0];
                Assert.AreEqual(cases[i][1], content.text, "case " + i + ": text");
                Assert.IsTrue(ReferenceEquals(cases[i][2], content.image), "case " + i + ": image");
                Assert.AreEqual(cases[i][3], content.tooltip, "case " + i + ": tooltip");
            }
            Object.DestroyImmediateNoFlag(image);
        }

        public static void ScratchRecordsAreSharedPerKindAndClearedTogether()
        {
            Texture2D image = new Texture2D(2, 2);
            GUIContent first = GUIContent.Scratch("one");
            GUIContent second = GUIContent.Scratch("two");
            Assert.IsTrue(ReferenceEquals(first, second), "one record for texts");
            Assert.AreEqual("two", first.text, "holding the later text");
            GUIContent withImage = GUIContent.Scratch(image);
            GUIContent both = GUIContent.Scratch("three", image);
            Assert.IsFalse(ReferenceEquals(first, withImage) || ReferenceEquals(first, both) || ReferenceEquals(withImage, both), "one record per kind");
            Assert.AreEqual("two", first.text, "other kinds leave the text record alone");
            Assert.AreEqual("", withImage.tooltip, "scratch tooltips stay empty");

            GUIContent[] texts = GUIContent.Scratch(new[] { "a", "b" });
            GUIContent[] images = GUIContent.Scratch(new Texture[] { image, null });
            GUIContent.Scratch("c");
            Assert.AreEqual("a", texts[0].text, "array records are fresh");
            Assert.AreEqual("b", texts[1].text, "in order");
            Assert.IsTrue(ReferenceEquals(image, images[0].image) && images[1].image == null, "image array in order");
            Assert.IsFalse(ReferenceEquals(texts[0], first), "not the shared record");

            GUIContent.ClearScratch();
            Assert.IsNull(first.text, "text record cleared");
            Assert.IsTrue(ReferenceEquals(null, withImage.image), "image record cleared");
            Assert.IsTrue(both.text == null && ReferenceEquals(null, both.image), "text-and-image record cleared");
            Assert.AreEqual("", GUIContent.empty.text, "the empty record is untouched");
            Assert.AreEqual("a", texts[0].text, "fresh records are untouched");
            Object.DestroyImmediateNoFlag(image);
        }

        public static void HashIsTheTextHashTimes37OrZero()
        {
            Assert.AreEqual(0, new GUIContent("").hash, "empty text");
            Assert.AreEqual(0, new GUIContent((string)null).hash, "null text");
            Assert.AreEqual("ok".GetHashCode() * 37, new GUIContent("ok", "tip").hash, "a text");
            Assert.AreEqual(new GUIContent("ok").hash, new GUIContent("ok", "other").hash, "equal texts, equal hashes");
        }
    }
}
