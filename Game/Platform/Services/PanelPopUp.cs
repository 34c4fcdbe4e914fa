using System.Collections;
using VortaEngine;

// The pop-up scale animation of a front-end panel. Times and scales are computed in double
// precision and stored back as single floats; each phase tests its end before its body, so a
// phase of length 0 is skipped and nothing is divided by it.
public static class PanelPopUp
{
    const double kOvershoot = 1.2;
    /// The settle phase takes the overshoot back down by this much.
    const double kSettleDrop = 0.2;

    public static IEnumerator Run(PopUpPanel panel, float growTime, float settleTime)
    {
        while (Time.time < panel.startTime)
            yield return 0;
        while (Time.time < (double)panel.startTime + growTime)
        {
            Apply(panel);
            double step = kOvershoot * Time.deltaTime / growTime;
            panel.scaleX = (float)(panel.scaleX + step);
            panel.scaleY = (float)(panel.scaleY + step);
            yield return 0;
        }
        // The settle phase starts from the overshoot itself, whatever the frame times left the
        // pair at.
        panel.scaleX = (float)kOvershoot;
        panel.scaleY = (float)kOvershoot;
        Apply(panel);
        while (Time.time < (double)panel.startTime + growTime + settleTime)
        {
            Apply(panel);
            double step = kSettleDrop * Time.deltaTime / settleTime;
            panel.scaleX = (float)(panel.scaleX - step);
            panel.scaleY = (float)(panel.scaleY - step);
            yield return 0;
        }
        panel.transform.localScale = new Vector3(1, 1, 0);
    }

    static void Apply(PopUpPanel panel)
    {
        panel.transform.localScale = new Vector3(panel.scaleX, panel.scaleY, 0);
    }
}
