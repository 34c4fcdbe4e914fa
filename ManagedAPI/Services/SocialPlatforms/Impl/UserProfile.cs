namespace VortaEngine.SocialPlatforms.Impl
{
    public class UserProfile : IUserProfile
    {
        protected string m_UserName;
        protected string m_ID;
        protected Texture2D m_Image;
        protected bool m_IsFriend;
        protected PresenceState m_State;

        public UserProfile()
        {
            m_UserName = Placeholders.UserName;
            m_ID = Placeholders.UserID;
            m_IsFriend = false;
            m_State = PresenceState.Unknown;
            m_Image = new Texture2D(32, 32);
        }

        public UserProfile(string name, string id, bool friend)
            : this(name, id, friend, PresenceState.Unknown, new Texture2D(0, 0))
        {
        }

        public UserProfile(string name, string id, bool friend, PresenceState state, Texture2D image)
        {
            m_UserName = name;
            m_ID = id;
            m_IsFriend = friend;
            m_State = state;
            m_Image = image;
        }

        public string userName { get { return m_UserName; } }
        public string id { get { return m_ID; } }
        public bool isFriend { get { return m_IsFriend; } }
        public PresenceState state { get { return m_State; } }
        public Texture2D image { get { return m_Image; } }

        public void SetUserName(string name) { m_UserName = name; }
        public void SetUserID(string id) { m_ID = id; }
        public void SetImage(Texture2D image) { m_Image = image; }
        public void SetIsFriend(bool value) { m_IsFriend = value; }
        public void SetState(PresenceState state) { m_State = state; }

        public override string ToString()
        {
            return id + Placeholders.Separator + userName + Placeholders.Separator + isFriend + Placeholders.Separator + state;
        }
    }
}
