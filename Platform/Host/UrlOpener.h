#pragma once

#include <string>

// Hands a web address to the desktop's opener. Only http and https addresses of printable
// characters are handed on, as one argument of the opener program (no shell sees them), and
// only where a display exists for it to open them on.

// Whether the text is a well-formed absolute address of any scheme: a scheme (a letter, then
// letters, digits, "+", "-" or "."), ":", then only the characters an address may hold
// (unreserved and reserved ones, "%" with two hexadecimal digits); at most 8192 bytes. Addresses
// the application is asked to open come from outside and pass this before anything sees them.
bool IsWellFormedURL(const std::string& url);
// Whether the text is an address this host hands on.
bool IsOpenableURL(const std::string& url);
// False (logged) for an address that is not handed on, without a display, or when the opener
// cannot be started; the opener runs on by itself.
bool OpenURLOnDesktop(const std::string& url);
