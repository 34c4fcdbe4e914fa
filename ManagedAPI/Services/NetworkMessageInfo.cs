using System.Runtime.CompilerServices;

// The engine fills the fields.
#pragma warning disable 649

namespace VortaEngine
{
    // Where and when a network message came from; the engine fills it (24 bytes: the time stamp
    // in seconds on the network clock, the sender, the view).
    public struct NetworkMessageInfo
    {
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID viewID;

        public double timestamp
        {
            get { return m_TimeStamp; }
        }

        public NetworkPlayer sender
        {
            get { return m_Sender; }
        }

        // Null, with an error, for a message that came through no view.
        public NetworkView networkView
        {
            get
            {
                if (viewID == NetworkViewID.unassigned)
                {
                    Debug.LogErrorMessage("The message came through no network view: it has none to give.");
                    return NullNetworkView();
                }
                return NetworkView.Find(viewID);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern NetworkView NullNetworkView();
    }
}
