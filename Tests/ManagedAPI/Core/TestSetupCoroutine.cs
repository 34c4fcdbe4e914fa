using System;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public class InvokeTarget
    {
        public string last = "";

        private string Hidden() { last = "hidden"; return "none"; }
        public string WithOne(int value) { last = "one"; return "got " + value; }
        private static string HiddenStatic(string text) { return "static " + text; }
        public static string PublicStatic() { return "public static"; }
    }

    public static class TestSetupCoroutine
    {
        public static void InvokeMemberCallsWithoutArgumentsForNull()
        {
            InvokeTarget target = new InvokeTarget();
            Assert.AreEqual("none", SetupCoroutine.InvokeMember(target, "Hidden", null), "non-public, no arguments");
            Assert.AreEqual("hidden", target.last, "the method ran");
        }

        public static void InvokeMemberPassesOneArgument()
        {
            InvokeTarget target = new InvokeTarget();
            Assert.AreEqual("got 4", SetupCoroutine.InvokeMember(target, "WithOne", 4), "one argument");
        }

        public static void InvokeStaticFindsNonPublicStatics()
        {
            Assert.AreEqual("static x", SetupCoroutine.InvokeStatic(typeof(InvokeTarget), "HiddenStatic", "x"), "non-public static");
            Assert.AreEqual("public static", SetupCoroutine.InvokeStatic(typeof(InvokeTarget), "PublicStatic", null), "public static");
        }

        public static void FailuresPropagateAsClassLibraryExceptions()
        {
            Assert.Throws<NullReferenceException>(() => SetupCoroutine.InvokeMember(null, "Hidden", null), "null target");
            Assert.Throws<MissingMethodException>(() => SetupCoroutine.InvokeMember(new InvokeTarget(), "Absent", null), "no such method");
            Assert.Throws<MissingMethodException>(() => SetupCoroutine.InvokeMember(new InvokeTarget(), "PublicStatic", null), "statics are not instance members");
        }
    }
}
