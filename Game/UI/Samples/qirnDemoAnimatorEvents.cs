using System.Collections;
using VortaEngine;

// Plays an animator's clips from GUI buttons and reports each frame event on a label that stays
// for half a second and fades out in the next.
public class qirnDemoAnimatorEvents : MonoBehaviour
{
    /// Found on the same game object at start-up.
    public qirnSpriteAnimator animator;
    public qirnLabelMesh messageLabel;

    void Start()
    {
        animator = GetComponentGeneric<qirnSpriteAnimator>();
        if (animator != null)
            animator.onFrameEvent += OnAnimatorFrameEvent;
        if (messageLabel != null)
            messageLabel.gameObject.SetActive(false);
    }

    public void OnAnimatorFrameEvent(qirnSpriteAnimator source, qirnSpriteAnimationClip clip, int frame)
    {
        string text = source.name + GameDesignData.UiSamples.animatorClipSeparator + clip.name +
                      GameDesignData.UiSamples.animatorEventSeparator + clip.GetFrame(frame).eventText;
        StartCoroutineFromEnumerator(ShowMessageRoutine(text));
    }

    // A second message while one shows starts a second fade on the same label; the first one to
    // end hides the label.
    public IEnumerator ShowMessageRoutine(string text)
    {
        messageLabel.text = text;
        qirnLabelMesh.Commit();
        messageLabel.gameObject.SetActive(true);
        const float duration = 1;
        for (float elapsed = 0; elapsed < duration; elapsed += Time.deltaTime)
        {
            float alpha = Mathf.ClampToUnit(2 * (1 - elapsed / duration));
            messageLabel.color = WithAlpha(messageLabel.color, alpha);
            messageLabel.color2 = WithAlpha(messageLabel.color2, alpha);
            qirnLabelMesh.Commit();
            yield return null;
        }
        messageLabel.gameObject.SetActive(false);
    }

    static Color WithAlpha(Color color, float alpha)
    {
        return new Color(color.r, color.g, color.b, alpha);
    }

    void OnGUI()
    {
        string[] clips = GameDesignData.UiSamples.animatorClips;
        string[] captions = GameDesignData.UiSamples.animatorClipCaptions;
        GUIAutoLayoutOption width = GUIAutoLayout.MaxWidthOption(100);
        GUIAutoLayout.BeginVerticalGroup();
        GUIAutoLayout.LabelText(GameDesignData.UiSamples.animatorPlayLabel);
        PlayButton(captions[0], clips[0], width);
        GUIAutoLayout.BeginHorizontalGroup();
        PlayButton(captions[1], clips[1], width);
        PlayButton(captions[2], clips[2], width);
        GUIAutoLayout.EndHorizontalGroup();
        GUIAutoLayout.Space(20);
        GUIAutoLayout.LabelText(GameDesignData.UiSamples.animatorFollowUpLabel);
        if (PlayButton(captions[3], clips[3], width))
            animator.onClipFinished = OnClipFinished;
        GUIAutoLayout.EndVerticalGroup();
    }

    bool PlayButton(string caption, string clip, GUIAutoLayoutOption width)
    {
        if (!GUIAutoLayout.ButtonText(caption, width))
            return false;
        animator.Play(clip);
        return true;
    }

    // The follow-up plays once: the handler clears itself.
    public void OnClipFinished(qirnSpriteAnimator source, qirnSpriteAnimationClip clip)
    {
        Debug.LogMessage(string.Format(GameDesignData.UiSamples.animatorFinishedLog, clip.name));
        source.Play(GameDesignData.UiSamples.animatorFollowUpClip);
        source.onClipFinished = null;
    }
}
