using VortaEngine;

// The kind and mode of a tween choose its preparation, run once at its first start, and its
// step routine, run every frame. A kind or mode outside the vocabulary retires the tween.
public partial class TweenDriver
{
    public void PrepareTargets()
    {
        StepFn step = PrepareForKind();
        if (step == null)
        {
            Debug.LogErrorMessage("The tween on \"" + gameObject.name + "\" has no " + (kind == null ? "kind" : "mode") +
                                  " it can run (kind " + Describe(kind) + ", mode " + Describe(mode) + "); it stops.");
            Retire();
            return;
        }
        apply = step;
    }

    // Runs the preparation of the kind and mode and gives its step routine; null for a kind or
    // mode outside the table.
    StepFn PrepareForKind()
    {
        switch (kind)
        {
        case "chime": PrepareChime(); return StepChime;
        case "quantity": return PrepareQuantity();
        case "color": if (mode != "goal") return null; PrepareColorGoal(); return StepColorGoal;
        case "sound": if (mode != "goal") return null; PrepareSoundGoal(); return StepSoundGoal;
        case "aim": if (mode != "goal") return null; PrepareAimGoal(); return StepAimGoal;
        case "slide": return PrepareSlide();
        case "scale": return PrepareScale();
        case "spin": return PrepareSpin();
        case "jitter": return PrepareJitter();
        case "kick": return PrepareKick();
        default: return null;
        }
    }

    StepFn PrepareQuantity()
    {
        switch (mode)
        {
        case "float": PrepareQuantityFloat(); return StepQuantityFloat;
        case "vector2": PrepareQuantityVector2(); return StepQuantityVector2;
        case "vector3": PrepareQuantityVector3(); return StepQuantityVector3;
        case "color": PrepareQuantityColor(); return StepQuantityColor;
        case "rect": PrepareQuantityRect(); return StepQuantityRect;
        default: return null;
        }
    }

    StepFn PrepareSlide()
    {
        switch (mode)
        {
        case "goal":
            if (args.Contains("waypoints"))
            {
                PrepareSlideWaypoints();
                return StepSlideWaypoints;
            }
            PrepareSlideGoal();
            return StepSlideGoal;
        case "factor":
        case "offset": PrepareSlideOffset(); return StepSlideOffset;
        default: return null;
        }
    }

    StepFn PrepareScale()
    {
        switch (mode)
        {
        case "goal": PrepareScaleGoal(); return StepScale;
        case "factor": PrepareScaleFactor(); return StepScale;
        case "offset": PrepareScaleOffset(); return StepScale;
        default: return null;
        }
    }

    StepFn PrepareSpin()
    {
        switch (mode)
        {
        case "goal": PrepareSpinGoal(); return StepSpinGoal;
        case "offset": PrepareSpinOffset(); return StepSpinOffset;
        case "factor": PrepareSpinFactor(); return StepSpinOffset;
        default: return null;
        }
    }

    StepFn PrepareJitter()
    {
        switch (mode)
        {
        case "position": PrepareJitterPosition(); return StepJitterPosition;
        case "scale": PrepareJitterScale(); return StepJitterScale;
        case "rotation": PrepareJitterRotation(); return StepJitterRotation;
        default: return null;
        }
    }

    StepFn PrepareKick()
    {
        switch (mode)
        {
        case "position": PrepareKickPosition(); return StepKickPosition;
        case "rotation": PrepareKickRotation(); return StepKickRotation;
        case "scale": PrepareKickScale(); return StepKickScale;
        default: return null;
        }
    }
}
