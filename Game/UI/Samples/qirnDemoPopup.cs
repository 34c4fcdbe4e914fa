using System.Collections;
using VortaEngine;

// A pop-up that rises from below the screen after its opening button shakes, and a title that
// drops in at start-up and leaves again three seconds later.
public class qirnDemoPopup : qirnDemoTransitions
{
    public Component shakeTarget;
    public Component popup;
    public Component title;
    /// The pop-up's world position as the scene placed it.
    public Vector3 popupHome;

    IEnumerator Start()
    {
        popupHome = popup.transform.position;
        HidePopup();
        Transform titleTransform = title.transform;
        Vector3 titleStart = titleTransform.position;
        titleTransform.position = titleStart + titleTransform.worldAxisY * 10;
        StartCoroutineFromEnumerator(MoveToRoutine(titleTransform, titleStart, 1));
        yield return new WaitForSeconds(3);
        StartCoroutineFromEnumerator(MoveToRoutine(titleTransform, titleStart - titleTransform.worldAxisY * 10, 1));
    }

    public void OpenPopup()
    {
        StartCoroutineFromEnumerator(OpenPopupRoutine());
    }

    IEnumerator OpenPopupRoutine()
    {
        StartCoroutineFromEnumerator(ShakeRoutine(shakeTarget.transform, 1, Vector3.one, Vector3.one));
        yield return new WaitForSeconds(0.3f);
        ShowPopup();
    }

    public void ShowPopup()
    {
        popup.gameObject.SetActive(true);
        popup.transform.position = BelowScreen();
        StartCoroutineFromEnumerator(MoveToRoutine(popup.transform, popupHome, 0.15f));
    }

    public void ClosePopup()
    {
        StartCoroutineFromEnumerator(ClosePopupRoutine());
    }

    IEnumerator ClosePopupRoutine()
    {
        yield return StartCoroutineFromEnumerator(MoveToRoutine(popup.transform, BelowScreen(), 0.15f));
        HidePopup();
    }

    public void HidePopup()
    {
        popup.gameObject.SetActive(false);
    }

    Vector3 BelowScreen()
    {
        return new Vector3(popupHome.x, -2.5f, popupHome.z);
    }

    public void OnToggleChanged(qirnUIToggleButton toggle)
    {
        StartCoroutineFromEnumerator(RotateToRoutine(toggle.transform, toggle.IsOn ? -66 : 0, 0.5f));
    }
}
