using System.Collections;
using VortaEngine;
using Texts = GameDesignData.CabinetPanels;

// The board test panel with a repeating auto-test: every frame, byte commands 0 to 4.
public class BoardAutoTestPanel : BoardTestPanel
{
    public bool autoTestRunning;

    /// Starts the auto-test when it is not running, stops it when it is.
    public void ToggleAutoTest()
    {
        if (autoTestRunning)
            StopCoroutine("AutoTest");
        else
            StartCoroutineByName("AutoTest");
        autoTestRunning = !autoTestRunning;
    }

    protected override void DrawAfterCommands()
    {
        if (GUIAutoLayout.ButtonText(autoTestRunning ? Texts.autoStopButton : Texts.autoStartButton))
            ToggleAutoTest();
    }

    public IEnumerator AutoTest()
    {
        while (true)
        {
            if (board != null)
                for (int i = 0; i < 5; ++i)
                    board.SendByteA((byte)i);
            Debug.LogMessage(Texts.autoTestLine);
            yield return null;
        }
    }
}
