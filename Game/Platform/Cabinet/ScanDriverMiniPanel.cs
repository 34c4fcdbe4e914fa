using System;
using VortaEngine;
using Texts = GameDesignData.CabinetPanels;

// The reduced driver panel: three fields and a log of the driver's board reports and notices.
public class ScanDriverMiniPanel : CabinetTestPanel
{
    public DaskUsbHid_DazuRido board;
    public int first;
    public int second;
    public int third;

    BoardReportHandlerType reportHandler;
    DaskUsbHid_DazuRido.DriverNoticeHandler noticeHandler;

    void Start()
    {
        if (board == null)
            board = (DaskUsbHid_DazuRido)gameObject.GetComponent(typeof(DaskUsbHid_DazuRido));
        if (board == null)
        {
            LogMissingBoard();
            return;
        }
        reportHandler = (a, b, c, flag) => AppendLog(Line(Texts.reportLine, a, b, c));
        noticeHandler = n => AppendLog(Texts.driverNoticeLine);
        board.BoardReportHandler = (BoardReportHandlerType)Delegate.Combine(board.BoardReportHandler, reportHandler);
        board.OnDriverNotice = (DaskUsbHid_DazuRido.DriverNoticeHandler)Delegate.Combine(board.OnDriverNotice, noticeHandler);
        AppendLog(Texts.miniReadyLine);
        AppendLog(Texts.miniWaitingLine);
    }

    void OnDestroy()
    {
        if (board == null || reportHandler == null)
            return;
        board.BoardReportHandler = (BoardReportHandlerType)Delegate.Remove(board.BoardReportHandler, reportHandler);
        board.OnDriverNotice = (DaskUsbHid_DazuRido.DriverNoticeHandler)Delegate.Remove(board.OnDriverNotice, noticeHandler);
    }

    void OnGUI()
    {
        ApplySkin();
        GUIAutoLayout.LabelText(Texts.miniCaption);
        IntField(ref first);
        IntField(ref second);
        IntField(ref third);
        GUIAutoLayout.ButtonText(Texts.miniButtonA);
        GUIAutoLayout.ButtonText(Texts.miniButtonB);
        GUIAutoLayout.Space(20);
        DrawClearButton();
        DrawLogView();
    }
}
