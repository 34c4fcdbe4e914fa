using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The volley marker checks its count when it starts: 1 or more is a volley, anything else is
// logged with the count.
public static class TestVolleyMarker
{
    public static void ACountBelowOneIsLoggedAtStartAndOneOrMoreIsNot()
    {
        BehaviourProbe.ResetFrames();
        // count, errors logged at start
        var cases = new[] {
            new { count = 1, errors = 0 },
            new { count = 7, errors = 0 },
            new { count = 0, errors = 1 },
            new { count = -3, errors = 1 },
        };
        foreach (var c in cases)
        {
            GameObject made = new GameObject("Shot");
            try
            {
                made.SetActive(false);
                var marker = (VolleyMarker)made.AddComponentOfType(typeof(VolleyMarker));
                marker.count = c.count;
                made.SetActive(true);
                List<string> errors = LogCapture.During(() => BehaviourProbe.RunFrames(1)).FindAll(l => l.StartsWith("Error:"));
                Assert.AreEqual(c.errors, errors.Count, "count " + c.count + ": errors");
                if (c.errors > 0)
                    Assert.IsTrue(errors[0].Contains("Shot") && errors[0].EndsWith(c.count.ToString()),
                                  "the error names the object and the count: " + errors[0]);
                Assert.AreEqual(c.count, marker.count, "count " + c.count + ": kept as it is");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediateNoFlag(made);
            }
        }
    }
}
