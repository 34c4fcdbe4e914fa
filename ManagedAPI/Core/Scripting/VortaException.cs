using System;
using System.Runtime.Serialization;

namespace VortaEngine
{
    // The engine's own exception for engine-specific misuse.
    [Serializable]
    public class VortaException : Exception
    {
        private const int kResult = unchecked((int)0x80004003);
        private const string kDefaultMessage = "A Vorta Runtime error occurred!";

        public VortaException() : base(kDefaultMessage) { HResult = kResult; }
        public VortaException(string message) : base(message) { HResult = kResult; }
        public VortaException(string message, Exception innerException) : base(message, innerException) { HResult = kResult; }
        protected VortaException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }

    [Serializable]
    public class MissingComponentException : Exception
    {
        private const int kResult = unchecked((int)0x80004003);
        private const string kDefaultMessage = "A required component is missing!";

        public MissingComponentException() : base(kDefaultMessage) { HResult = kResult; }
        public MissingComponentException(string message) : base(message) { HResult = kResult; }
        public MissingComponentException(string message, Exception innerException) : base(message, innerException) { HResult = kResult; }
        protected MissingComponentException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }

    [Serializable]
    public class UnassignedReferenceException : Exception
    {
        private const int kResult = unchecked((int)0x80004003);
        private const string kDefaultMessage = "A reference was never assigned!";

        public UnassignedReferenceException() : base(kDefaultMessage) { HResult = kResult; }
        public UnassignedReferenceException(string message) : base(message) { HResult = kResult; }
        public UnassignedReferenceException(string message, Exception innerException) : base(message, innerException) { HResult = kResult; }
        protected UnassignedReferenceException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }

    [Serializable]
    public class MissingReferenceException : Exception
    {
        private const int kResult = unchecked((int)0x80004003);
        private const string kDefaultMessage = "The object referenced no longer exists!";

        public MissingReferenceException() : base(kDefaultMessage) { HResult = kResult; }
        public MissingReferenceException(string message) : base(message) { HResult = kResult; }
        public MissingReferenceException(string message, Exception innerException) : base(message, innerException) { HResult = kResult; }
        protected MissingReferenceException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }
}
