using System.Collections.Generic;
using VortaEngine;

// Watches the cabinet's board reports: when the board holds another database's identity, it
// receives this one's and every board-mirrored value again. Made by the first registration; it
// leaves the board's handler when its object goes.
public class BoardMirroredValueWatcher : MonoBehaviour
{
    static BoardMirroredValueWatcher watcher;

    readonly List<BoardMirroredValueBase> values = new List<BoardMirroredValueBase>();
    CabinetIO board;
    SwitchNoticeHandler handler;

    internal static BoardMirroredValueWatcher Instance { get { return watcher; } }
    internal List<BoardMirroredValueBase> Values { get { return values; } }

    public static void Register(BoardMirroredValueBase value)
    {
        if (watcher == null)
        {
            GameObject holder = new GameObject(GameDesignData.Persistence.boardWatcherObjectName);
            watcher = (BoardMirroredValueWatcher)holder.AddComponentOfType(typeof(BoardMirroredValueWatcher));
            watcher.board = BoardMirroredValueBase.findBoard();
            if (watcher.board != null)
            {
                watcher.handler = watcher.OnStateA;
                watcher.board.StateAHandler = (SwitchNoticeHandler)System.Delegate.Combine(watcher.board.StateAHandler, watcher.handler);
            }
        }
        watcher.values.Add(value);
    }

    internal static void Unregister(BoardMirroredValueBase value)
    {
        if (watcher != null)
            watcher.values.Remove(value);
    }

    void OnStateA(int index, bool on)
    {
        BoardMirroredValueBase.CheckBoard(board, values);
    }

    void OnDestroy()
    {
        if (board != null && handler != null)
            board.StateAHandler = (SwitchNoticeHandler)System.Delegate.Remove(board.StateAHandler, handler);
        if (watcher == this)
            watcher = null;
    }
}
