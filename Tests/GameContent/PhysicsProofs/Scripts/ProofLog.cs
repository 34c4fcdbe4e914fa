using System.Globalization;
using VortaEngine;

// The proofs' log lines: "PhysicsProofs: <what> <name>=<value> ...", numbers in the invariant
// culture with four decimals, so the test reads them back.
public static class ProofLog
{
    public static string Number(float value)
    {
        return value.ToString("F4", CultureInfo.InvariantCulture);
    }

    public static void Say(string what)
    {
        Debug.LogMessage("PhysicsProofs: " + what);
    }
}
