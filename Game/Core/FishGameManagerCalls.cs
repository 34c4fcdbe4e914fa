using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

// Calls of the manager into operations of other game classes that not every build carries yet
// (the player's key-in, part of the seat's cabinet money handling): each is found by its name on
// the receiver's class and invoked; one that is missing is told once and the call does nothing.
static class FishGameManagerCalls
{
    static readonly Dictionary<string, MethodInfo> s_Found = new Dictionary<string, MethodInfo>();
    static readonly HashSet<string> s_Told = new HashSet<string>();

    static object Call(object receiver, string method, Type[] arguments, object[] values)
    {
        if (receiver == null)
            return null;
        Type type = receiver.GetType();
        string key = type.FullName + "." + method + "/" + arguments.Length;
        MethodInfo found;
        if (!s_Found.TryGetValue(key, out found))
        {
            found = type.GetMethod(method, BindingFlags.Instance | BindingFlags.Public, null, arguments, null);
            s_Found.Add(key, found);
        }
        if (found == null)
        {
            if (s_Told.Add(key))
                Debug.LogWarningMessage(type.Name + " has no " + method + " yet; the game manager's calls of it do nothing.");
            return null;
        }
        try
        {
            return found.Invoke(receiver, values);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    /// The player's key-in of the large step.
    public static void InsertCoins(Player player)
    {
        Call(player, "InsertCoins", new[] { typeof(bool) }, new object[] { true });
    }

    // Kept for the callers that reached the generator through here while it lacked these.
    public static void RestartGeneration(FishGenerator generator)
    {
        if (generator != null)
            generator.RestartGeneration();
    }

    public static void StopGeneration(FishGenerator generator)
    {
        if (generator != null)
            generator.StopGeneration();
    }
}
