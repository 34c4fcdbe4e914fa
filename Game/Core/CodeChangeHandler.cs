// The setup page's handler of the operator code's digit entry: the code is entered twice; two
// equal entries store the code's digest in the record log, different ones start again.
public sealed class CodeChangeHandler
{
    readonly SetupPage editor;
    readonly DigitEntryPopup dialog;
    /// 1 before the first entry, 2 before the second.
    int state = 1;
    int first;

    public CodeChangeHandler(SetupPage editor, DigitEntryPopup dialog)
    {
        this.editor = editor;
        this.dialog = dialog;
    }

    public int State { get { return state; } }

    public void Invoke(int entryId, int number)
    {
        if (entryId != GameConstants.Six)
        {
            editor.ShowMessage(OperatorMenuRoot.Localized(GameDesignData.OperatorMenu.codePrompt), GameConstants.Six);
            return;
        }
        if (state == 1)
        {
            first = number;
            if (dialog != null)
                dialog.Reset();
            editor.ShowMessage(GameDesignData.OperatorMenu.codeEnterAgain);
            state = 2;
            return;
        }
        if (number != first)
        {
            if (dialog != null)
                dialog.Reset();
            editor.ShowMessage(GameDesignData.OperatorMenu.codeMismatch);
            state = 1;
            return;
        }
        editor.WriteCodeDigest(SetupPage.Digest(number.ToString(System.Globalization.CultureInfo.InvariantCulture)));
        editor.CloseDialog();
        editor.confirmed = true;
        editor.ShowMessage(GameDesignData.OperatorMenu.codeDone);
    }
}
