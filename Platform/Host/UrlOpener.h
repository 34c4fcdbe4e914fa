#pragma once

#include <string>

// Hands a web address to the desktop's opener. Only http and https addresses of printable
// characters are handed on, as one argument of the opener program (no shell sees them), and
// only where a display exists for it to open them on.

// Whether the text is an address this host hands on.
bool IsOpenableURL(const std::string& url);
// False (logged) for an address that is not handed on, without a display, or when the opener
// cannot be started; the opener runs on by itself.
bool OpenURLOnDesktop(const std::string& url);
