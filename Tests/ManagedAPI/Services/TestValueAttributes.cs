using VortaEngine;

namespace VortaEngineTests
{
    public static class TestValueAttributes
    {
        public static void AttributesHoldTheirValues()
        {
            FloatPairAttribute pair = new FloatPairAttribute(1.5f, -2.0f);
            Assert.AreEqual(1.5f, pair.first, "first");
            Assert.AreEqual(-2.0f, pair.second, "second");
            Assert.AreEqual(3, new IntValueAttribute().value, "three by default");
            Assert.AreEqual(0, new IntValueAttribute(0).value, "zero when given");
            object boxed = 5;
            Assert.IsTrue(ReferenceEquals(boxed, new ObjectValueAttribute(boxed).value), "the object value");
        }

        public static void ObjectValueAttributesCompareTheirValues()
        {
            var nothing = new ObjectValueAttribute(null);
            // a, b, equal
            var cases = new object[][]
            {
                new object[] { nothing, new ObjectValueAttribute(null), true },
                new object[] { nothing, new ObjectValueAttribute(1), false },
                new object[] { new ObjectValueAttribute(1), nothing, false },
                new object[] { new ObjectValueAttribute("x"), new ObjectValueAttribute("x"), true },
                new object[] { new ObjectValueAttribute(1), new ObjectValueAttribute(2), false },
                new object[] { new ObjectValueAttribute(1), new IntValueAttribute(1), false },
                new object[] { nothing, null, false },
            };
            for (int i = 0; i < cases.Length; i++)
                Assert.AreEqual(cases[i][2], cases[i][0].Equals(cases[i][1]), "case " + i);
            Assert.AreEqual("x".GetHashCode(), new ObjectValueAttribute("x").GetHashCode(), "the value's hash");
            Assert.AreEqual(System.Runtime.CompilerServices.RuntimeHelpers.GetHashCode(nothing), nothing.GetHashCode(), "the identity hash without a value");
        }
    }
}
