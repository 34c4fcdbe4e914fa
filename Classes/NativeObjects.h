#pragma once

#include <string>

// Native objects handed to scripts as opaque pointers: errors (a code, a description, a failure
// reason that may be absent) and notifications (a name). Each is reference-counted: made with
// one reference, kept alive by retains, destroyed by the release of its last one. Scripts pass
// pointers back through the plug-in functions below; a pointer that does not name a live object
// is refused with a log line, never followed. Any thread.
namespace NativeObjects
{
// A new error / notification with one reference; the caller owns that reference.
void* CreateError(int code, const std::string& description, const std::string* failureReason);
void* CreateNotification(const std::string& name);
bool IsAlive(void* object);
// References held on a live object, 0 for anything else.
int GetRetainCount(void* object);
} // namespace NativeObjects

// The plug-in functions scripts import from "__Internal". Texts are returned in memory from
// malloc (the scripting runtime frees them); null for no text or a refused pointer.
extern "C" {
void* VortaNSObject_RetainObject(void* object);
void VortaNSObject_ReleaseObject(void* object);
int VortaNSError_Code(void* error);
char* VortaNSError_Description(void* error);
char* VortaNSError_Reason(void* error);
char* VortaNSNotification_Name(void* notification);
}
