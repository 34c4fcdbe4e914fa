using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGUIControlStateCache
    {
        public class BaseState
        {
        }

        public class DerivedState : BaseState
        {
        }

        public class OtherState
        {
        }

        public abstract class AbstractState
        {
        }

        public class NoDefaultConstructor
        {
            public NoDefaultConstructor(int value)
            {
            }
        }

        // IDs far from any a GUI pass hands out.
        private const int kId = 900001;

        public static void GetOrCreateKeepsOneObjectPerIdAndExactType()
        {
            object a = GUIUtility.GetStateRecord(typeof(BaseState), kId);
            Assert.IsTrue(ReferenceEquals(a, GUIUtility.GetStateRecord(typeof(BaseState), kId)), "same type, same object");
            Assert.IsTrue(ReferenceEquals(a, GUIControlStateCache.GetOrCreate(typeof(BaseState), kId)), "the utility forwards to the cache");

            object b = GUIUtility.GetStateRecord(typeof(DerivedState), kId);
            Assert.AreEqual(typeof(DerivedState), b.GetType(), "a derived type makes a new object");
            Assert.IsTrue(ReferenceEquals(b, GUIUtility.FindStateRecord(typeof(BaseState), kId)), "lookup by the base finds it");
            Assert.IsTrue(ReferenceEquals(b, GUIControlStateCache.Lookup(typeof(DerivedState), kId)), "and by its own type");

            object again = GUIUtility.GetStateRecord(typeof(BaseState), kId);
            Assert.AreEqual(typeof(BaseState), again.GetType(), "the base type replaces the derived object");
            Assert.IsFalse(ReferenceEquals(a, again), "with a new one");
            Assert.IsNull(GUIUtility.FindStateRecord(typeof(DerivedState), kId), "a base object is no derived one");
            Assert.IsNull(GUIUtility.FindStateRecord(typeof(OtherState), kId), "an unrelated type finds nothing");
            Assert.IsTrue(ReferenceEquals(again, GUIUtility.FindStateRecord(typeof(object), kId)), "every object is an object");
        }

        public static void FailuresReachTheCallerAndLeaveTheEntry()
        {
            object kept = GUIUtility.GetStateRecord(typeof(OtherState), kId + 1);
            Assert.Throws<KeyNotFoundException>(() => GUIUtility.FindStateRecord(typeof(OtherState), kId + 2), "an ID never stored");
            var refused = new Type[] { typeof(AbstractState), typeof(NoDefaultConstructor), null };
            foreach (Type type in refused)
            {
                try
                {
                    GUIUtility.GetStateRecord(type, kId + 1);
                    Assert.IsTrue(false, (type == null ? "null" : type.Name) + ": refused");
                }
                catch (Exception e)
                {
                    Assert.IsTrue(e is MissingMethodException || e is MemberAccessException || e is ArgumentNullException,
                                  "the activator's exception: " + e.GetType().Name);
                }
                Assert.IsTrue(ReferenceEquals(kept, GUIUtility.FindStateRecord(typeof(OtherState), kId + 1)), "the entry stays");
            }
        }
    }
}
