#pragma once

// The managed GUI's say on an exception that left GUI code (a behaviour's GUI method or a
// window function).

typedef struct _MonoObject MonoObject;

// Whether GUIUtility.EndGUIFromException takes the exception for the GUI's own way out (then it
// is not reported). False when the method is missing or throws itself.
bool CallEndGUIFromException(MonoObject* exception);
