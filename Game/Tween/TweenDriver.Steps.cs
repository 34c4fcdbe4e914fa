using System.Runtime.CompilerServices;
using VortaEngine;

// The step routines: called through `apply` once a frame while the tween runs and once more at
// completion with `fraction` snapped to 0 or 1, they write the eased value to the object. The
// routines marked so write the end value itself when the fraction is exactly 1. With `physics`
// the transform keeps its pre-step value and the rigid body is sent where the step went.
public partial class TweenDriver
{
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    Vector3 Eased(Vector3 start, Vector3 end)
    {
        Vector3 result;
        result.x = ease(start.x, end.x, fraction);
        result.y = ease(start.y, end.y, fraction);
        result.z = ease(start.z, end.z, fraction);
        return result;
    }

    Color Eased(Color start, Color end)
    {
        return new Color(ease(start.r, end.r, fraction), ease(start.g, end.g, fraction), ease(start.b, end.b, fraction),
                         ease(start.a, end.a, fraction));
    }

    void HandOffPosition()
    {
        Rigidbody body = physics ? rigidbody : null;
        if (body == null)
            return;
        transform.position = beforeStep;
        body.MovePosition(afterStep);
    }

    void HandOffRotation()
    {
        Rigidbody body = physics ? rigidbody : null;
        if (body == null)
            return;
        transform.eulerAngles = beforeStep;
        body.MoveRotation(Quaternion.EulerDegreesVector(afterStep));
    }

    void WritePosition(Vector3 value)
    {
        if (useLocal)
            transform.localPosition = value;
        else
            transform.position = value;
    }

    void WriteRotation(Vector3 eulerAngles)
    {
        if (useLocal)
            transform.localRotation = Quaternion.EulerDegreesVector(eulerAngles);
        else
            transform.rotation = Quaternion.EulerDegreesVector(eulerAngles);
    }

    // Moves by the change of element 2 since the previous call (element 3). Moves in the object's
    // own axes use its orientation of the start (element 4), even while the late-update aim
    // turns it toward lookat.
    void TranslateByChange()
    {
        bool facing = args.Contains("lookat");
        Vector3 saved = Vector3.zero;
        if (facing)
        {
            saved = transform.eulerAngles;
            transform.eulerAngles = vec3s[4];
        }
        transform.Translate(vec3s[2] - vec3s[3], (CoordinateSpace)coordSpace);
        vec3s[3] = vec3s[2];
        if (facing)
            transform.eulerAngles = saved;
    }

    // Quantity, colour, sound, chime -----------------------------------------------------------

    public void StepQuantityFloat()
    {
        floats[2] = ease(floats[0], floats[1], fraction);
        args["onsteparg"] = fraction == 1 ? floats[1] : floats[2];
    }

    public void StepQuantityVector2()
    {
        vec2s[2] = new Vector2(ease(vec2s[0].x, vec2s[1].x, fraction), ease(vec2s[0].y, vec2s[1].y, fraction));
        args["onsteparg"] = fraction == 1 ? vec2s[1] : vec2s[2];
    }

    public void StepQuantityVector3()
    {
        vec3s[2] = Eased(vec3s[0], vec3s[1]);
        args["onsteparg"] = fraction == 1 ? vec3s[1] : vec3s[2];
    }

    public void StepQuantityColor()
    {
        colors[0, 2] = Eased(colors[0, 0], colors[0, 1]);
        args["onsteparg"] = fraction == 1 ? colors[0, 1] : colors[0, 2];
    }

    public void StepQuantityRect()
    {
        Rect start = rects[0], end = rects[1];
        float x = ease(start.x, end.x, fraction), y = ease(start.y, end.y, fraction);
        float width = ease(start.width, end.width, fraction), height = ease(start.height, end.height, fraction);
        rects[2] = new Rect(x, y, width, height);
        args["onsteparg"] = fraction == 1 ? rects[1] : rects[2];
    }

    public void StepColorGoal()
    {
        int rows = colors.GetLength(0);
        for (int row = 0; row < rows; ++row)
            colors[row, 2] = Eased(colors[row, 0], colors[row, 1]);
        WriteColors(2);
        if (fraction == 1)
            WriteColors(1);
    }

    // Writes one column of the colours to the holder the preparation read them from.
    void WriteColors(int column)
    {
        if (GetComponent(typeof(GUITexture)) != null)
        {
            guiTexture.color = colors[0, column];
            return;
        }
        if (GetComponent(typeof(GUIText)) != null)
        {
            guiText.material.mainColor = colors[0, column];
            return;
        }
        Renderer holder = renderer as Renderer;
        if (holder)
        {
            string property = colorSlot.ToString();
            for (int row = 0; row < colors.GetLength(0); ++row)
            {
                // The rows are the materials the tween started with; a material removed since
                // is not written.
                Material[] materials = holder.materials;
                if (row < materials.Length)
                    materials[row].SetColorByName(property, colors[row, column]);
            }
            return;
        }
        Light lamp = light as Light;
        if (lamp)
            lamp.color = colors[0, column];
    }

    public void StepSoundGoal()
    {
        if (!audioSource)
            return;
        vec2s[2] = new Vector2(ease(vec2s[0].x, vec2s[1].x, fraction), ease(vec2s[0].y, vec2s[1].y, fraction));
        audioSource.volume = vec2s[2].x;
        audioSource.pitch = vec2s[2].y;
        if (fraction == 1)
        {
            audioSource.volume = vec2s[1].x;
            audioSource.pitch = vec2s[1].y;
        }
    }

    public void StepChime()
    {
    }

    // Slide, scale, spin, aim ------------------------------------------------------------------

    public void StepSlideWaypoints()
    {
        beforeStep = transform.position;
        WritePosition(path.PointAt(Mathf.Clamp(ease(0, 1, fraction), 0, 1)));
        if (args.Contains("facealong") && (bool)args["facealong"])
        {
            float ahead = args.Contains("aheadby") ? (float)args["aheadby"] : TweenDefaults.aheadBy;
            float q = ease(0, 1, Mathf.Min(1, fraction + ahead));
            args["lookat"] = path.PointAt(Mathf.Clamp(q, 0, 1));
        }
        afterStep = transform.position;
        HandOffPosition();
    }

    public void StepSlideGoal()
    {
        beforeStep = transform.position;
        vec3s[2] = Eased(vec3s[0], vec3s[1]);
        WritePosition(vec3s[2]);
        if (fraction == 1)
            WritePosition(vec3s[1]);
        afterStep = transform.position;
        HandOffPosition();
    }

    public void StepSlideOffset()
    {
        beforeStep = transform.position;
        vec3s[2] = Eased(vec3s[0], vec3s[1]);
        TranslateByChange();
        afterStep = transform.position;
        HandOffPosition();
    }

    public void StepScale()
    {
        vec3s[2] = Eased(vec3s[0], vec3s[1]);
        transform.localScale = vec3s[2];
        if (fraction == 1)
            transform.localScale = vec3s[1];
    }

    public void StepAimGoal()
    {
        vec3s[2] = Eased(vec3s[0], vec3s[1]);
        WriteRotation(vec3s[2]);
    }

    public void StepSpinGoal()
    {
        beforeStep = transform.eulerAngles;
        vec3s[2] = Eased(vec3s[0], vec3s[1]);
        WriteRotation(vec3s[2]);
        if (fraction == 1)
            WriteRotation(vec3s[1]);
        afterStep = transform.eulerAngles;
        HandOffRotation();
    }

    public void StepSpinOffset()
    {
        beforeStep = transform.eulerAngles;
        vec3s[2] = Eased(vec3s[0], vec3s[1]);
        transform.RotateEuler(vec3s[2] - vec3s[3], (CoordinateSpace)coordSpace);
        vec3s[3] = vec3s[2];
        afterStep = transform.eulerAngles;
        HandOffRotation();
    }

    // Jitter and kick --------------------------------------------------------------------------

    // Random offsets within the amplitude, shrinking to nothing over the run.
    void JitterOffset()
    {
        Vector3 amplitude = vec3s[1];
        float decay = 1 - fraction;
        vec3s[2].x = Random.Range(-(amplitude.x * decay), amplitude.x * decay);
        vec3s[2].y = Random.Range(-(amplitude.y * decay), amplitude.y * decay);
        vec3s[2].z = Random.Range(-(amplitude.z * decay), amplitude.z * decay);
    }

    // The decaying oscillation, mirrored for a negative amplitude; an axis of amplitude 0 keeps
    // its offset (0).
    void KickOffset()
    {
        Vector3 amplitude = vec3s[1];
        vec3s[2].x = KickAxis(amplitude.x, vec3s[2].x);
        vec3s[2].y = KickAxis(amplitude.y, vec3s[2].y);
        vec3s[2].z = KickAxis(amplitude.z, vec3s[2].z);
    }

    float KickAxis(float amplitude, float previous)
    {
        if (amplitude > 0)
            return KickWave(amplitude, fraction);
        if (amplitude < 0)
            return -KickWave(-amplitude, fraction);
        return previous;
    }

    public void StepJitterPosition()
    {
        beforeStep = transform.position;
        WritePosition(vec3s[0]);
        JitterOffset();
        if (useLocal)
            transform.localPosition = transform.localPosition + vec3s[2];
        else
            transform.position = transform.position + vec3s[2];
        afterStep = transform.position;
        HandOffPosition();
    }

    public void StepJitterScale()
    {
        transform.localScale = vec3s[0];
        JitterOffset();
        transform.localScale = transform.localScale + vec3s[2];
    }

    public void StepJitterRotation()
    {
        beforeStep = transform.eulerAngles;
        transform.eulerAngles = vec3s[0];
        JitterOffset();
        transform.RotateEuler(vec3s[2], (CoordinateSpace)coordSpace);
        afterStep = transform.eulerAngles;
        HandOffRotation();
    }

    public void StepKickPosition()
    {
        beforeStep = transform.position;
        KickOffset();
        TranslateByChange();
        afterStep = transform.position;
        HandOffPosition();
    }

    public void StepKickRotation()
    {
        beforeStep = transform.eulerAngles;
        KickOffset();
        transform.RotateEuler(vec3s[2] - vec3s[3], (CoordinateSpace)coordSpace);
        vec3s[3] = vec3s[2];
        afterStep = transform.eulerAngles;
        HandOffRotation();
    }

    public void StepKickScale()
    {
        KickOffset();
        transform.localScale = vec3s[0] + vec3s[2];
    }
}
