using System.Collections;
using VortaEngine;

/// Switches a renderer on and off at a steady interval while it blinks; a stop leaves it on.
public class Blinker : MonoBehaviour
{
    /// The blinking renderer; the object's own when not set.
    public Renderer targetRenderer;
    /// Seconds on, then the same off.
    public float interval = 1;
    /// Blink from the start.
    public bool startBlinking;
    /// A blink runs.
    public bool running;

    void Start()
    {
        if (startBlinking)
            StartBlink();
    }

    public void StartBlink()
    {
        if (running)
            return;
        running = true;
        StartCoroutineFromEnumerator(Blink());
    }

    public void StopBlink()
    {
        running = false;
        StopAllCoroutines();
        if (targetRenderer != null)
            targetRenderer.enabled = true;
    }

    IEnumerator Blink()
    {
        if (targetRenderer == null)
            targetRenderer = renderer as Renderer;
        if (targetRenderer == null)
            targetRenderer = GetComponent(typeof(Renderer)) as Renderer;
        if (targetRenderer == null)
        {
            running = false;
            yield break;
        }
        while (this != null && targetRenderer != null)
        {
            targetRenderer.enabled = true;
            yield return new WaitForSeconds(interval);
            if (targetRenderer == null)
                break;
            targetRenderer.enabled = false;
            yield return new WaitForSeconds(interval);
        }
        running = false;
    }
}
