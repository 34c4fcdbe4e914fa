using System.Collections;
using System.Globalization;
using VortaEngine;

// A message at each seat that was paid back the cost of its shots still in flight at the last
// stop: it slides in, rests, blinks and fades. It listens for one minute after the scene starts;
// later refunds are credited without a message.
public class RefundNotice : MonoBehaviour
{
    /// Its root carries the DualLabel the message is written to.
    public GameObject messagePrefab;
    /// A format text with one argument, the coins refunded.
    public LocalizedText messageTemplate;
    /// Local position at the seat where the message is first shown.
    public Vector3 startPosition = new Vector3(0.57F, -0.2432756F, -0.01F);
    /// Local position where it comes to rest.
    public Vector3 endPosition = new Vector3(0.57F, 0.02472025F, -0.01F);

    const float kListenTime = 60;
    const float kSlideTime = 0.2F;
    const float kRestTime = 6;
    const float kBlinkTime = 2;
    const float kFadeTime = 1.5F;

    BulletCostEscrow.RefundHandler refundedHandler;

    IEnumerator Start()
    {
        refundedHandler = OnRefunded;
        BulletCostEscrow.Refunded += refundedHandler;
        return ExpireAfterMinute();
    }

    void OnDestroy()
    {
        BulletCostEscrow.Refunded -= refundedHandler;
    }

    public IEnumerator ExpireAfterMinute()
    {
        yield return new WaitForSeconds(kListenTime);
        BulletCostEscrow.Refunded -= refundedHandler;
        DestroyZeroDelay(this);
    }

    public void OnRefunded(int seat, int amount)
    {
        StartCoroutineFromEnumerator(ShowRefund(seat, amount));
    }

    public IEnumerator ShowRefund(int seat, int amount)
    {
        if (messagePrefab == null)
            yield break;
        Player player = SeatPlayer(seat);
        if (player == null)
        {
            Debug.LogWarningMessage("RefundNotice: seat " + seat + " has no player; its refund of " + amount + " shows no message.");
            yield break;
        }
        var message = Object.Instantiate(messagePrefab) as GameObject;
        var label = message != null ? message.GetComponent(typeof(DualLabel)) as DualLabel : null;
        if (label == null)
        {
            Debug.LogWarningMessage("RefundNotice: the message prefab has no DualLabel at its root; the refund shows no message.");
            if (message != null)
                Object.DestroyZeroDelay(message);
            yield break;
        }
        label.Text = MessageText(amount);
        label.Commit();
        Transform moved = message.transform;
        moved.parent = player.transform;
        moved.localPosition = startPosition;
        moved.localRotation = Quaternion.identity;
        // A straight slide: each frame the linear interpolation by elapsed / duration.
        for (float elapsed = 0; elapsed < kSlideTime && message != null; elapsed += Time.deltaTime)
        {
            moved.localPosition = Vector3.Lerp(startPosition, endPosition, elapsed / kSlideTime);
            yield return null;
        }
        if (message == null)
            yield break;
        moved.localPosition = endPosition;
        yield return new WaitForSeconds(kRestTime);
        // Blink: four dips to transparent in 2 s; then fade out in 1.5 s. Each begins opaque.
        SetAlpha(label, 1);
        for (float elapsed = 0; elapsed < kBlinkTime && label != null; elapsed += Time.deltaTime)
        {
            SetAlpha(label, Mathf.Abs(Mathf.Cos(4 * Mathf.PI * elapsed / kBlinkTime)));
            yield return null;
        }
        SetAlpha(label, 1);
        for (float elapsed = 0; elapsed < kFadeTime && label != null; elapsed += Time.deltaTime)
        {
            SetAlpha(label, Mathf.Abs(Mathf.Cos(Mathf.PI / 2 * elapsed / kFadeTime)));
            yield return null;
        }
        if (message != null)
            Object.DestroyZeroDelay(message);
    }

    static void SetAlpha(DualLabel label, float alpha)
    {
        if (label == null)
            return;
        label.Alpha = alpha;
        label.Commit();
    }

    string MessageText(int amount)
    {
        string template = messageTemplate != null ? messageTemplate.Get() : "";
        try
        {
            return string.Format(CultureInfo.InvariantCulture, template, amount);
        }
        catch (System.FormatException)
        {
            Debug.LogErrorMessage("RefundNotice: the message template \"" + template + "\" is no format with one argument; " +
                                  "the amount is shown alone.");
            return amount.ToString(CultureInfo.InvariantCulture);
        }
    }

    static Player SeatPlayer(int seat)
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null || seat < 0 || seat >= manager.Players.Length)
            return null;
        return manager.Players[seat];
    }
}
