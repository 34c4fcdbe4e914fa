using System.Collections;
using VortaEngine;

// The operator menu's leave page: counts 3, 2, 1, a second each, then would restart the cabinet.
// The restart is off on this platform: the countdown says so in the log and closes the menu.
public class RestartCountdown : MonoBehaviour
{
    public qirnLabelMesh label;

    void OnEnable()
    {
        StartCoroutineFromEnumerator(Count());
    }

    IEnumerator Count()
    {
        for (float left = 3; left > 0; left -= 1)
        {
            OperatorMenuRoot.SetLabel(label, ((int)left).ToString());
            yield return new WaitForSeconds(1);
        }
        Debug.LogMessage(GameDesignData.OperatorMenu.restartOff);
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        if (root != null)
            root.Close();
    }
}
